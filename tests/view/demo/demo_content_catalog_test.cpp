/*
 * Pins down the fixed demo pages: which page an app id and navigation index lead to, how many
 * entries a page holds, and what its composed rows say. Pages are reached in two ways. Get and
 * Preview take an app id with an index, which for safari chooses between two pages, while Find
 * takes a page key and returns a pointer to the same stored object, or null. Rows are checked by
 * position, so inserting an entry in a page shifts the expectations after it.
 */
#include "view/demo/demo_content_catalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/base/errors.h"

namespace oxu {
namespace {

using Catalog = OxuDemoContentCatalog;
using Kind = Catalog::Kind;

// Parity chooses the safari page. The -1 row matters because -1 % 2 is -1 in C++, so a check for a
// remainder of 1 would miss it. Codex 1 and calendar 7 are odd too, yet get their own app's
// preview.
TEST(DemoContentCatalogTest, SafariOddNavigationIndicesSelectTheChapterIndex) {
  struct Case {
    const char* appId;
    int navigationIndex;
    const char* preview;
  };
  const Case cases[] = {
      {"safari", 1, "章节索引 · 阅读目录与问题"}, {"safari", 3, "章节索引 · 阅读目录与问题"},
      {"safari", -1, "章节索引 · 阅读目录与问题"}, {"safari", 0, "阅读指南 · 让想法在空间里展开"},
      {"safari", 2, "阅读指南 · 让想法在空间里展开"}, {"codex", 1, "阅读计划与任务结构"},
      {"calendar", 7, "十月 · 阅读周 · 晨间阅读与交流"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Catalog::Preview(c.appId, c.navigationIndex), c.preview) << c.appId << " " << c.navigationIndex;
  }
  EXPECT_EQ(&Catalog::Get("safari", 1), Catalog::Find("safari-index"));
  EXPECT_EQ(&Catalog::Get("safari", 3), Catalog::Find("safari-index"));
  EXPECT_EQ(Catalog::StaticBuildCount(), 1);
}

TEST(DemoContentCatalogTest, UnknownIdsAreArgumentErrorsNamingAppId) {
  // Ids are case-sensitive, and "safari-index" is refused here although Find accepts it: Get
  // reaches that page through "safari" with an odd index.
  for (const char* id : {"", "Safari", "safari-index", "mail"}) {
    try {
      (void)Catalog::Get(id, 0);
      ADD_FAILURE() << id;
    } catch (const engine::ArgumentException& error) {
      EXPECT_STREQ(error.what(), "Unknown demo application (Parameter 'appId')");
    }
  }
  EXPECT_EQ(Catalog::AppIds(), (std::vector<std::string>{"safari", "codex", "wechat", "notes", "tasks", "files", "calendar"}));
}

TEST(DemoContentCatalogTest, EveryDocumentHasItsCountOfEntriesAndItsChrome) {
  struct Case {
    const char* key;
    std::size_t entries;
    bool light;
    bool composer;
  };
  const Case cases[] = {{"safari", 24, true, false}, {"safari-index", 26, true, false}, {"codex", 26, false, true},
                        {"wechat", 27, true, true},  {"notes", 34, true, false},        {"tasks", 30, false, false},
                        {"files", 30, false, false}, {"calendar", 30, true, false}};
  for (const Case& c : cases) {
    const auto* doc = Catalog::Find(c.key);
    ASSERT_NE(doc, nullptr) << c.key;
    EXPECT_EQ(doc->Entries().size(), c.entries) << c.key;
    EXPECT_EQ(doc->Light, c.light) << c.key;
    EXPECT_EQ(!doc->Composer.empty(), c.composer) << c.key;
  }
  EXPECT_TRUE(Catalog::Find("safari-index")->Sidebar.empty());
  EXPECT_EQ(Catalog::Find("wechat")->Sidebar, "会话\n\n读书小组\n林夏\n周言\n散步计划");
}

// The rows the generation rules compose, one or two of each kind.
TEST(DemoContentCatalogTest, GeneratedRowsFollowTheirRules) {
  struct Case {
    const char* key;
    std::size_t index;
    Kind style;
    // Null leaves the loop to check the style alone; wechat rows 4 and 26 have their opening bytes
    // checked after it.
    const char* text;
  };
  // Safari heading n sits at row 2n (02 at 4, 11 at 22), and file n at row n + 1 (06 at 7). Codex
  // has no fixed stride: steps 1 and 9 are at 5 and 24, which is 19 rows for 8 steps.
  const Case cases[] = {
      {"safari", 4, Kind::Heading, "02  窗边的光线"},
      {"safari", 5, Kind::Paragraph, "柔和的侧光能让纸上的字更清楚。调节环境亮度时，先观察文字与背景的对比，再看图片的细节。"},
      {"safari", 15, Kind::Paragraph, "柔和的侧光能让纸上的字更清楚。调节环境亮度时，先观察文字与背景的对比，再看图片的细节。"},
      {"safari", 22, Kind::Heading, "11  收起暂时不用的页面"},
      {"safari-index", 2, Kind::Heading, "章节 01 · 窗边的光线"},
      {"safari-index", 24, Kind::Heading, "章节 12 · 桌面留白"},
      {"codex", 4, Kind::Task, "[ ]  整理章节目录\n给每一章补一条阅读问题"},
      {"codex", 5, Kind::Heading, "步骤 1 · 页面结构"},
      {"codex", 7, Kind::Code, nullptr},
      {"codex", 24, Kind::Heading, "步骤 9 · 阅读记录"},
      {"wechat", 2, Kind::Outgoing, "09:12  我\n我准备了第二章的笔记，想讨论关于空间与时间的那一节。"},
      {"wechat", 4, Kind::Outgoing, nullptr},  // k = 1: "我"
      {"wechat", 26, Kind::Incoming, nullptr},  // k = 23: partner B
      {"notes", 9, Kind::Checklist, "[ ]  整理三条想法\n[ ]  标记下一章\n[ ]  为摘录补上页码"},
      {"notes", 32, Kind::Heading, "笔记 16 · 清单"},
      {"tasks", 2, Kind::Task, "[ ]  读完一个章节\n今天 · 15分钟"},
      {"tasks", 29, Kind::Task, "[ ]  复盘今天的笔记\n今天 · 15分钟"},
      {"files", 2, Kind::File, "PDF  章节摘录-01.pdf\n12 KB      今天"},
      {"files", 7, Kind::File, "MD   时间安排-06.md\n47 KB      本周"},
      {"calendar", 2, Kind::Event, "10月6日   09:00\n晨间阅读\n30分钟 · 窗边"},
      {"calendar", 29, Kind::Event, "10月12日   18:00\n复盘与计划\n30分钟 · 窗边"},
  };
  for (const Case& c : cases) {
    const auto& entries = Catalog::Find(c.key)->Entries();
    ASSERT_LT(c.index, entries.size()) << c.key;
    EXPECT_EQ(entries[c.index].Style, c.style) << c.key << " " << c.index;
    if (c.text != nullptr) {
      EXPECT_EQ(entries[c.index].Text, c.text) << c.key << " " << c.index;
    }
  }
  // Lengths are in UTF-8 bytes, three per Chinese character: 5 for the time, 2 spaces, 3 for the
  // name and 1 newline make 11. With k = index - 3, the minutes fit 12k mod 60: k = 23 gives 276,
  // leaving 36.
  EXPECT_EQ(Catalog::Find("wechat")->Entries()[4].Text.substr(0, 11), "10:12  我\n");
  EXPECT_EQ(Catalog::Find("wechat")->Entries()[26].Text.substr(0, 13), "15:36  周言");
  EXPECT_EQ(Catalog::Find("wechat")->Entries()[3].Text.substr(0, 13), "10:00  林夏");
}

}  // namespace
}  // namespace oxu
