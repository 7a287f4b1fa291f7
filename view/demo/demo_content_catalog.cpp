/*
 * Holds the fixed demo documents shown in the workspace's app windows. One function per document
 * expands short text tables into a list of entries, and Build wraps each list with its titles,
 * side texts and accent colour. The result is a single constant catalogue, created by the first
 * call that reaches Instance. Get chooses a document by app id and navigation index and throws for
 * an unknown id, whereas Find looks up a raw key and returns null.
 */
#include "view/demo/demo_content_catalog.h"

#include <array>
#include <map>
#include <utility>

#include "view/demo/demo_errors.h"

namespace oxu {
namespace {

using Kind = OxuDemoContentCatalog::Kind;
using Entry = OxuDemoContentCatalog::Entry;
using Document = OxuDemoContentCatalog::Document;

// The chat entries and the chat sidebar both use these names, so a change here keeps the two in
// step.
constexpr std::string_view kPartnerA = "林夏";
constexpr std::string_view kPartnerB = "周言";

// The declared sizes matter in these tables: the loops below use the same numbers as literal
// moduli. Too many texts fail to compile, but too few compile and leave empty strings at the end.
// Change a size and its modulus together.
constexpr std::array<std::string_view, 10> kTopics{
    "窗边的光线", "桌面留白",       "记录一个问题",   "写下三句话",     "在章节之间停一下",
    "给资料分组", "图与文字的距离", "分享一段摘录",   "安排明天的阅读", "收起暂时不用的页面"};
constexpr std::array<std::string_view, 5> kTips{
    "柔和的侧光能让纸上的字更清楚。调节环境亮度时，先观察文字与背景的对比，再看图片的细节。",
    "桌面上只留下正在读的那一本，其余的资料收进抽屉，注意力会更容易停在眼前的段落上。",
    "读到不明白的地方先写下问题，不急着查答案，读完一章再回头看，很多问题会自己变清楚。",
    "每读完一节，用三句话复述它：讲了什么、为什么重要、和自己有什么关系。",
    "两章之间起身走一走，喝一口水，让刚读过的内容在脑子里安静地沉淀一会儿。"};
// Seven names against three time labels in kTaskWhen give 21 different pairs, so task 21 repeats
// the text of task 0.
constexpr std::array<std::string_view, 7> kTaskNames{"读完一个章节", "写下阅读问题", "整理桌面资料",    "为摘录补页码",
                                                     "安排一次散步", "把资料放入文件夹", "复盘今天的笔记"};
// Six names against three file kinds means a name keeps its kind: entries 0, 6 and 12 share both
// the name and the PDF type.
constexpr std::array<std::string_view, 6> kFiles{"章节摘录", "阅读问题", "交流提纲", "空间草图", "参考目录", "时间安排"};
constexpr std::array<std::string_view, 5> kActivities{"晨间阅读", "整理笔记", "午后散步", "读书交流", "复盘与计划"};
// Parallel to kCodexPool: one index picks the step's title here and its paragraph there, so both
// must keep the same order.
constexpr std::array<std::string_view, 3> kCodexSteps{"页面结构", "列表排序", "阅读记录"};
constexpr std::array<std::string_view, 3> kCodexPool{
    "把阅读页拆成目录、正文和笔记三块，目录固定在左侧，正文按章节分段加载。",
    "未完成的条目排在前面，同一状态里按添加时间排序，勾选后移到列表末尾。",
    "每次阅读结束时记下章节、用时和一句感想，按日期汇总成一张简单的表。"};
constexpr std::array<std::string_view, 6> kMessages{
    "今天读到第三章了，那段关于窗边光线的描写很好看。", "我把摘录整理好了，晚点发到群里。",
    "周末在图书馆二楼见，靠窗的那张长桌。",             "有人想一起去河边散步吗？边走边聊这一章。",
    "我带了两本参考书，可以轮流看。",                   "记得带上自己的笔记，我们交换着读一读。"};
// Read with the same index as kNotePool, so the word in a heading has to match the text at the
// same position.
constexpr std::array<std::string_view, 4> kNoteWords{"观察", "问题", "摘录", "清单"};
constexpr std::array<std::string_view, 4> kNotePool{
    "下午三点的光从左边照进来，书页上的影子很淡，适合慢慢读。",
    "为什么作者总在章节结尾留下一个问题？也许是想让读者自己停一下。",
    "“空间不是容器，而是我们与事物之间的距离。”——第二章",
    "把今天想到的事列出来，明天再决定哪些值得做。"};
constexpr std::array<std::string_view, 3> kTaskWhen{"今天 · 15分钟", "本周 · 可以拆成两步", "稍后 · 保留一条说明"};
// Each label is padded to five characters so that the names after it start at the same column.
// kFileExtensions must follow the same order, or a file's label and its extension would disagree.
constexpr std::array<std::string_view, 3> kFileKinds{"PDF  ", "TXT  ", "MD   "};
constexpr std::array<std::string_view, 3> kFileExtensions{".pdf", ".txt", ".md"};
constexpr std::array<std::string_view, 3> kFileDays{"今天", "昨天", "本周"};
constexpr std::array<std::string_view, 3> kDurations{"30分钟 · 窗边", "45分钟 · 书桌", "20分钟 · 留出缓冲"};

constexpr std::string_view kCodexCode =
    "type ReadingTask = {\n  title: string\n  done: boolean\n}\n\nplan: [\"整理章节目录\"]";
constexpr std::string_view kCodexFunction =
    "function firstOpen(items: ReadingTask[]) {\n  return items.find(item => !item.done)\n}";

// Adds a zero to values below ten, so 7 gives 07 while 12 stays 12. Meant for non-negative values,
// which is what the callers pass.
std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// The parts are only views. Temporaries such as the result of TwoDigits may be passed because they
// live until the full expression with the call ends; the returned string owns its copy.
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const auto part : parts) text += part;
  return text;
}

std::vector<Entry> SafariEntries() {
  std::vector<Entry> entries{
      OxuDemoContentCatalog::E(Kind::Heading, "让想法在空间里展开"),
      OxuDemoContentCatalog::E(Kind::Paragraph,
                               "这是一份安静的阅读指南：把页面放在身边的空间里，让正在读的内容和手边的笔记同时可见。"),
      OxuDemoContentCatalog::E(Kind::Heading, "01  给今天选一本书"),
      OxuDemoContentCatalog::E(Kind::Paragraph, "挑一本不必一口气读完的书，给自己留出停下来想一想的余地。")};
  for (int i = 0; i <= 9; ++i) {
    // Numbering starts at i + 2 because the opening entries already hold chapter 01, so the loop
    // writes 02 to 11. The tips repeat after five, which uses each of them twice.
    entries.push_back(OxuDemoContentCatalog::E(Kind::Heading, Join({TwoDigits(i + 2), "  ", kTopics[static_cast<std::size_t>(i)]})));
    entries.push_back(OxuDemoContentCatalog::E(Kind::Paragraph, std::string(kTips[static_cast<std::size_t>(i % 5)])));
  }
  return entries;
}

std::vector<Entry> SafariIndexEntries() {
  std::vector<Entry> entries{OxuDemoContentCatalog::E(Kind::Heading, "阅读目录与章节索引"),
                             OxuDemoContentCatalog::E(Kind::Paragraph, "按章节浏览全书，每一章附有一个阅读问题、笔记入口和相关资料。")};
  // Twelve chapters draw on ten topics, so chapters 11 and 12 take the first two again: (11 - 1) %
  // 10 is 0.
  for (int c = 1; c <= 12; ++c) {
    entries.push_back(OxuDemoContentCatalog::E(
        Kind::Heading, Join({"章节 ", TwoDigits(c), " · ", kTopics[static_cast<std::size_t>((c - 1) % 10)]})));
    entries.push_back(OxuDemoContentCatalog::E(
        Kind::Paragraph, "阅读问题：这一章想让我们注意什么？\n笔记入口：阅读笔记 / 本章摘录\n相关资料：参考目录与空间草图"));
  }
  return entries;
}

std::vector<Entry> CodexEntries() {
  std::vector<Entry> entries{
      OxuDemoContentCatalog::E(Kind::Heading, "阅读计划与任务结构"),
      OxuDemoContentCatalog::E(Kind::Incoming, "你\n帮我把这周的阅读计划整理成任务，每一章一条，并标出还没读完的部分。"),
      OxuDemoContentCatalog::E(Kind::Outgoing, "Codex\n好的，我先建立任务结构，再按章节生成清单，未完成的条目会排在前面。"),
      OxuDemoContentCatalog::E(Kind::Code, std::string(kCodexCode)),
      OxuDemoContentCatalog::E(Kind::Task, "[ ]  整理章节目录\n给每一章补一条阅读问题")};
  for (int s = 1; s <= 9; ++s) {
    // Steps count from 1 but the tables from 0, hence s - 1. Step 5 gives 4 % 3 = 1, the second
    // title and paragraph.
    const auto pick = static_cast<std::size_t>((s - 1) % 3);
    entries.push_back(OxuDemoContentCatalog::E(Kind::Heading, Join({"步骤 ", std::to_string(s), " · ", kCodexSteps[pick]})));
    entries.push_back(OxuDemoContentCatalog::E(Kind::Paragraph, std::string(kCodexPool[pick])));
    // These are the steps whose pick is 0, so the code sample follows the same step title each
    // time.
    if (s == 1 || s == 4 || s == 7) entries.push_back(OxuDemoContentCatalog::E(Kind::Code, std::string(kCodexFunction)));
  }
  return entries;
}

std::vector<Entry> WechatEntries() {
  std::vector<Entry> entries{
      OxuDemoContentCatalog::E(Kind::Heading, "读书小组"),
      OxuDemoContentCatalog::E(Kind::Incoming, Join({"09:10  ", kPartnerA, "\n周末我们讨论哪一章？我想听听大家的想法。"})),
      OxuDemoContentCatalog::E(Kind::Outgoing, "09:12  我\n我准备了第二章的笔记，想讨论关于空间与时间的那一节。")};
  for (int k = 0; k <= 23; ++k) {
    // Own messages are k = 1, 4, 7 and so on. Among the rest, odd k goes to the second partner and
    // even k to the first, which gives a cycle of six. kMessages also has six texts, so a text
    // always comes from the same sender.
    const bool mine = k % 3 == 1;
    const std::string_view sender = mine ? std::string_view("我") : (k % 2 == 1 ? kPartnerB : kPartnerA);
    entries.push_back(OxuDemoContentCatalog::E(
        mine ? Kind::Outgoing : Kind::Incoming,
        Join({TwoDigits(10 + k / 4), ":", TwoDigits((k % 4) * 12), "  ", sender, "\n", kMessages[static_cast<std::size_t>(k % 6)]})));
  }
  return entries;
}

std::vector<Entry> NotesEntries() {
  std::vector<Entry> entries{OxuDemoContentCatalog::E(Kind::Heading, "一个安静下午的笔记"),
                             OxuDemoContentCatalog::E(Kind::Paragraph, "周六 · 阅读与想法\n把今天观察到的细节记下来，不必急着形成结论。")};
  for (int n = 1; n <= 16; ++n) {
    const auto pick = static_cast<std::size_t>((n - 1) % 4);
    entries.push_back(OxuDemoContentCatalog::E(Kind::Heading, Join({"笔记 ", std::to_string(n), " · ", kNoteWords[pick]})));
    // Notes 4, 8, 12 and 16 land here and get a checklist entry instead of a paragraph from the
    // pool.
    if (pick == 3) {
      entries.push_back(OxuDemoContentCatalog::E(Kind::Checklist, "[ ]  整理三条想法\n[ ]  标记下一章\n[ ]  为摘录补上页码"));
    } else {
      entries.push_back(OxuDemoContentCatalog::E(Kind::Paragraph, std::string(kNotePool[pick])));
    }
  }
  return entries;
}

std::vector<Entry> TasksEntries() {
  std::vector<Entry> entries{OxuDemoContentCatalog::E(Kind::Heading, "本周阅读与生活"),
                             OxuDemoContentCatalog::E(Kind::Paragraph, "今天  /  本周  /  稍后\n小任务之间留一点缓冲时间。")};
  for (int t = 0; t <= 27; ++t) {
    entries.push_back(OxuDemoContentCatalog::E(
        Kind::Task, Join({"[ ]  ", kTaskNames[static_cast<std::size_t>(t % 7)], "\n", kTaskWhen[static_cast<std::size_t>(t % 3)]})));
  }
  return entries;
}

std::vector<Entry> FilesEntries() {
  std::vector<Entry> entries{OxuDemoContentCatalog::E(Kind::Heading, "阅读资料"),
                             OxuDemoContentCatalog::E(Kind::Paragraph, "资料 / 阅读项目\n名称                         类型 / 大小")};
  for (int f = 0; f <= 27; ++f) {
    // One index drives the label, the extension and the day. With f = 4 it is 1, so the entry is a
    // TXT file numbered 05 with the .txt ending, 7 * 4 + 12 = 40 KB and the second day label.
    const auto kind = static_cast<std::size_t>(f % 3);
    entries.push_back(OxuDemoContentCatalog::E(
        Kind::File, Join({kFileKinds[kind], kFiles[static_cast<std::size_t>(f % 6)], "-", TwoDigits(f + 1), kFileExtensions[kind], "\n",
                          std::to_string(7 * f + 12), " KB      ", kFileDays[kind]})));
  }
  return entries;
}

std::vector<Entry> CalendarEntries() {
  std::vector<Entry> entries{OxuDemoContentCatalog::E(Kind::Heading, "十月 · 阅读周"),
                             OxuDemoContentCatalog::E(Kind::Paragraph, "周二  周三  周四  周五  周六\n  6       7       8       9      10")};
  // Seven days with four events each, starting on day 6 and ending on day 12. The hours are 9, 12,
  // 15 and 18. Adding d to the activity index shifts the sequence by one each day, so neighbouring
  // days do not start with the same activity.
  for (int d = 0; d <= 6; ++d) {
    for (int s = 0; s <= 3; ++s) {
      entries.push_back(OxuDemoContentCatalog::E(
          Kind::Event, Join({"10月", std::to_string(d + 6), "日   ", TwoDigits(9 + 3 * s), ":00\n",
                             kActivities[static_cast<std::size_t>((d + s) % 5)], "\n", kDurations[static_cast<std::size_t>(s % 3)]})));
    }
  }
  return entries;
}

// The data behind the public functions; Build fills it and it is constant from then on.
struct Catalog {
  // The ids offered to callers, in this order. The chapter index is left out because it is a
  // second page of the browser app, not an app of its own.
  std::vector<std::string> ids{"safari", "codex", "wechat", "notes", "tasks", "files", "calendar"};
  int staticBuildCount = 0;
  // The transparent comparator lets Find search with a string_view without building a std::string.
  std::map<std::string, Document, std::less<>> documents;
};

Catalog Build() {
  Catalog catalog;
  ++catalog.staticBuildCount;
  // emplace keeps the first document if a key is added twice, so a second add with the same key
  // would be dropped silently.
  auto add = [&](std::string key, Document document) { catalog.documents.emplace(std::move(key), std::move(document)); };
  const engine::Color safariBlue(0.18F, 0.48F, 0.82F, 1.0F);
  add("safari", Document("safari", "Safari", "阅读指南 · 让想法在空间里展开", "<  >    local://reading/guide",
                         "目录\n\n开始阅读\n空间与光\n笔记方法\n时间安排", "", true, safariBlue, SafariEntries()));
  // The map key differs from the document's app id: this page carries the id and accent of the
  // browser app, so it presents itself as the same app.
  add("safari-index", Document("safari", "Safari", "章节索引 · 阅读目录与问题", "<  >    local://reading/index", "", "", true,
                               safariBlue, SafariIndexEntries()));
  add("codex", Document("codex", "Codex", "阅读计划与任务结构", "任务 / 对话 / 变更", "任务\n\n阅读计划\n页面结构\n目录整理\n阅读记录",
                        "给 Codex 的任务说明…", false, engine::Color(0.39F, 0.84F, 0.75F, 1.0F), CodexEntries()));
  add("wechat", Document("wechat", "微信", "读书小组 · 周末的阅读安排", "读书小组    ···",
                         Join({"会话\n\n读书小组\n", kPartnerA, "\n", kPartnerB, "\n散步计划"}), "输入消息…", true,
                         engine::Color(0.22F, 0.7F, 0.36F, 1.0F), WechatEntries()));
  add("notes", Document("notes", "备忘录", "一个安静下午的笔记", "笔记    编辑    搜索", "文件夹\n\n阅读笔记\n日常灵感\n旅行清单\n最近整理",
                        "", true, engine::Color(0.78F, 0.62F, 0.18F, 1.0F), NotesEntries()));
  add("tasks", Document("tasks", "任务", "本周阅读与生活 · 小任务清单", "今日    本周    添加任务", "清单\n\n今天\n本周\n阅读\n生活", "",
                        false, engine::Color(0.54F, 0.58F, 0.94F, 1.0F), TasksEntries()));
  add("files", Document("files", "文件", "阅读资料 · 摘录、提纲与草图", "<  >    资料 / 阅读项目", "位置\n\n最近项目\n阅读资料\n图片\n文稿",
                        "", false, engine::Color(0.3F, 0.63F, 0.88F, 1.0F), FilesEntries()));
  add("calendar", Document("calendar", "日历", "十月 · 阅读周 · 晨间阅读与交流", "<  >    十月    周 / 日",
                           "日历\n\n个人安排\n阅读\n休息\n本周", "", true, engine::Color(0.85F, 0.36F, 0.36F, 1.0F), CalendarEntries()));
  return catalog;
}

// Built on first use; the function-local static makes the one build thread-safe.
const Catalog& Instance() {
  // Being constant and never rebuilt, it lets the references and pointers handed out below stay
  // valid until static objects are destroyed at exit. If Build throws, the next call tries again.
  static const Catalog catalog = Build();
  return catalog;
}

}  // namespace

// Strings and entries arrive by value and are moved into place, so the temporaries made in Build
// are not copied again.
OxuDemoContentCatalog::Document::Document(std::string appId, std::string name, std::string preview, std::string toolbar,
                                          std::string sidebar, std::string composer, bool light, engine::Color accent,
                                          std::vector<Entry> entries)
    : AppId(std::move(appId)),
      Name(std::move(name)),
      Preview(std::move(preview)),
      Toolbar(std::move(toolbar)),
      Sidebar(std::move(sidebar)),
      Composer(std::move(composer)),
      Accent(accent),
      Light(light),
      entries_(std::move(entries)) {}

const std::vector<std::string>& OxuDemoContentCatalog::AppIds() { return Instance().ids; }

// Asking for the count itself triggers the build, so even a first call returns 1.
int OxuDemoContentCatalog::StaticBuildCount() { return Instance().staticBuildCount; }

// Works on raw map keys, so it also finds the chapter index, which Get refuses as an app id.
const OxuDemoContentCatalog::Document* OxuDemoContentCatalog::Find(std::string_view key) {
  const auto& documents = Instance().documents;
  const auto found = documents.find(key);
  return found == documents.end() ? nullptr : &found->second;
}

const OxuDemoContentCatalog::Document& OxuDemoContentCatalog::Get(std::string_view appId, int navigationIndex) {
  // An odd index (negative ones too) selects the chapter index.
  const bool index = appId == "safari" && navigationIndex % 2 != 0;
  // The chapter index can be reached only through the browser app with an odd index: 3 and -1
  // select it, 2 selects the guide. Its own key is turned into null here and so throws like an
  // unknown id. Other apps ignore the navigation index.
  const Document* document = index ? Find("safari-index") : (appId == "safari-index" ? nullptr : Find(appId));
  if (document == nullptr) throw engine::ArgumentException(demo_errors::WithParameter("Unknown demo application", "appId"));
  return *document;
}

// Throws for an unknown id just as Get does. The reference points into the catalogue, so no text
// is copied.
const std::string& OxuDemoContentCatalog::Preview(std::string_view appId, int navigationIndex) {
  return Get(appId, navigationIndex).Preview;
}

}  // namespace oxu
