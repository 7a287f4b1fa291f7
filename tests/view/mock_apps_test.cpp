#include "view/mock_apps.h"

#include <gtest/gtest.h>

#include <string>

namespace oxu {
namespace {

MockInstance Page(std::string appId, bool done = false, int navigation = 0) {
  MockInstance page;
  page.appId = std::move(appId);
  page.taskDone = done;
  page.navigationIndex = navigation;
  return page;
}

TEST(MockAppsTest, TableKeepsItsOrderAndOpaqueAccents) {
  const auto table = MockApps::Table();
  std::string ids;
  for (const auto& app : table) {
    ids += app.id + " ";
    EXPECT_EQ(app.accent.a, 1.0F) << app.id;
  }
  EXPECT_EQ(ids, "safari codex wechat notes tasks files calendar ");
  EXPECT_EQ(table[2].name, "微信");
  EXPECT_EQ(table[4].symbol, "✓");
}

TEST(MockAppsTest, BodyPicksOpenOrDoneTextAndFallsBackToTheCalendar) {
  struct Case {
    const char* app;
    bool done;
    const char* body;
  };
  const Case cases[] = {
      {"codex", false, "布局与交互优化\n□  检查触碰反馈\n□  整理下一步任务\n触击内容切换任务状态"},
      {"codex", true, "布局与交互优化\n✓  检查触碰反馈\n□  整理下一步任务\n触击内容切换任务状态"},
      {"files", true, "项目资料 · 模拟数据\n已展开：交互检查记录\n触击展开 / 折叠文件"},
      {"calendar", false, "今日安排 · 模拟数据\n14:30  空间交互检查\n触击查看 / 收起详情"},
      {"unknown", true, "今日安排 · 模拟数据\n详情：空间交互体验检查\n触击查看 / 收起详情"},
  };
  for (const auto& c : cases) EXPECT_EQ(MockApps::Body(Page(c.app, c.done)), c.body) << c.app << " " << c.done;
}

TEST(MockAppsTest, SafariBodyAndLongSectionFollowTheNavigationState) {
  MockInstance home = Page("safari");
  home.pageTitle = "资料";
  EXPECT_EQ(MockApps::Body(home), "资料\n本地首页：资料 A · 资料 B\n触击打开详情；再次触击返回首页");
  MockInstance detail = home;
  detail.navigationIndex = 1;
  EXPECT_EQ(MockApps::Body(detail), "资料 · 本地详情\n这是此页面实例的独立导航状态\n触击返回本地首页");

  const std::string section = MockApps::LongContent(1);
  EXPECT_EQ(section.rfind("\n\n本地资料 · 详情\n\n1 · 工作概览\n先检查", 0), 0U);
  EXPECT_NE(section.find("\n\n8 · 下一步计划\n滚动到边界后停止，反向移动可继续阅读。"), std::string::npos);
  EXPECT_EQ(MockApps::LongContent(0).substr(0, MockApps::LongContent(0).find("\n\n1 ·")), "\n\n本地资料 · 首页");
}

}  // namespace
}  // namespace oxu
