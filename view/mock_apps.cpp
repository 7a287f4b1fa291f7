#include "view/mock_apps.h"

#include <array>

namespace oxu {

std::vector<App> MockApps::Table() {
  using engine::Color;
  return {
      {"safari", "Safari", "S", "本地标签选页 · 可重复打开", Color(0.20F, 0.63F, 0.98F, 1.0F)},
      {"codex", "Codex", "C", "任务清单 · 本地可触击", Color(0.58F, 0.71F, 0.90F, 1.0F)},
      {"wechat", "微信", "微", "消息卡片 · 模拟数据", Color(0.19F, 0.79F, 0.40F, 1.0F)},
      {"notes", "备忘录", "记", "想法与清单 · 本地内容", Color(0.97F, 0.76F, 0.23F, 1.0F)},
      {"tasks", "任务", "✓", "今日待办 · 本地内容", Color(0.72F, 0.48F, 0.97F, 1.0F)},
      {"files", "文件", "文", "项目资料 · 模拟数据", Color(0.29F, 0.72F, 0.86F, 1.0F)},
      {"calendar", "日历", "日", "时间安排 · 模拟数据", Color(0.96F, 0.43F, 0.40F, 1.0F)},
  };
}

namespace {

struct PageText {
  std::string_view id;
  std::string_view heading;
  std::string_view open;
  std::string_view done;
  std::string_view tail;
};

// The last row also serves every id the table does not name.
constexpr std::array<PageText, 6> kPageTexts{{
    {"codex", "布局与交互优化\n", "□", "✓", "  检查触碰反馈\n□  整理下一步任务\n触击内容切换任务状态"},
    {"wechat", "产品组 · 模拟消息\n", "今天先验证空间手势。", "收到，已查看这条消息。", "\n触击查看 / 收起本地回复"},
    {"notes", "空间工作笔记\n", "□ 在这里整理灵感", "✓ 灵感已记下", "\n触击标记 · 不上传内容"},
    {"tasks", "今日待办\n", "□", "✓", "  完成工作区布局\n□  检查真实手势\n触击完成 / 撤销第一项"},
    {"files", "项目资料 · 模拟数据\n", "交互检查记录\n视觉参考与设计", "已展开：交互检查记录", "\n触击展开 / 折叠文件"},
    {"", "今日安排 · 模拟数据\n", "14:30  空间交互检查", "详情：空间交互体验检查", "\n触击查看 / 收起详情"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kLongSections{{
    {"工作概览", "先检查当前窗口，再按需要操作本地内容。"},
    {"今日安排", "阅读清单与任务保存在这个独立实例中。"},
    {"交互记录", "触击切换本地状态；滚动用于查看后续段落。"},
    {"资料整理", "各段内容均为开发用 Mock，不连接真实应用。"},
    {"页面内容", "相同标签重复打开时仍拥有各自的导航和滚动。"},
    {"协作笔记", "保持正文边界清楚，标题和页脚固定在窗口上。"},
    {"结果核对", "页面动作只修改本地模型，不上传或发送消息。"},
    {"下一步计划", "滚动到边界后停止，反向移动可继续阅读。"},
}};

}  // namespace

std::string MockApps::Body(const MockInstance& page) {
  if (page.appId == "safari") {
    std::string body = page.pageTitle.value_or("");
    body += page.navigationIndex == 0 ? "\n本地首页：资料 A · 资料 B\n触击打开详情；再次触击返回首页"
                                      : " · 本地详情\n这是此页面实例的独立导航状态\n触击返回本地首页";
    return body;
  }
  const PageText* text = &kPageTexts.back();
  for (const auto& row : kPageTexts) {
    if (row.id == page.appId) {
      text = &row;
      break;
    }
  }
  std::string body(text->heading);
  body += page.taskDone ? text->done : text->open;
  body += text->tail;
  return body;
}

std::string MockApps::LongContent(int navigationIndex) {
  std::string text = "\n\n本地资料 · ";
  text += navigationIndex == 0 ? "首页" : "详情";
  for (std::size_t i = 0; i < kLongSections.size(); ++i) {
    text += "\n\n" + std::to_string(i + 1) + " · ";
    text += kLongSections[i].first;
    text += "\n";
    text += kLongSections[i].second;
  }
  return text;
}

std::string MockApps::DetailText(const MockInstance& page) { return Body(page) + LongContent(page.navigationIndex); }

}  // namespace oxu
