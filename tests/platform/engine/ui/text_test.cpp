#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/services/resources.h"
#include "platform/engine/ui/built_in_resources.h"
#include "platform/engine/ui/text.h"
#include "tests/platform/engine/ui/ui_test_support.h"

namespace oxu::engine::testing {
namespace {

class TextTest : public UiTest {
 protected:
  void SetUp() override {
    if (!RegisterBuiltInResources()) GTEST_SKIP() << "Noto Sans CJK SC is not installed";
    font_ = Resources::Load<Font>(kKeyboardFontPath);
    ASSERT_TRUE(font_);
    canvas_ = RootCanvas("Canvas", {600, 400});
  }

  Ref<Text> Label(const std::string& value, const Vector2& size, int fontSize) {
    auto text = Rect("Text", canvas_->GetComponent<RectTransform>(), {0, 0}, size)->gameObject()->AddComponent<Text>();
    text->set_font(font_);
    text->set_fontSize(fontSize);
    text->set_text(value);
    return text;
  }

  std::shared_ptr<Font> font_;
  Ref<Canvas> canvas_;
};

TEST_F(TextTest, KeyboardFontResolvesToTheCjkFace) {
  EXPECT_EQ(font_->familyName(), std::string(kKeyboardFontFamily));
  EXPECT_TRUE(font_->HasCharacter(U'欧'));
}

TEST_F(TextTest, PreferredSizesComeFromTheTextEngineAtTheRectWidth) {
  auto text = Label("右侧应用表面 · 张开五指保持 3 秒", {120, 40}, 20);
  text->set_horizontalOverflow(HorizontalWrapMode::Wrap);
  const float oneLine = text->GetPreferredHeight(10000);
  EXPECT_GT(text->preferredWidth(), 120.0F);
  // At the rect's width the text wraps onto more lines, each a line advance taller.
  EXPECT_GT(text->preferredHeight(), oneLine * 1.5F);
  EXPECT_FLOAT_EQ(text->preferredHeight(), text->GetPreferredHeight(120));
  text->rectTransform()->set_sizeDelta({10000, 40});
  EXPECT_FLOAT_EQ(text->preferredHeight(), oneLine);
  EXPECT_THROW((void)text->GetPreferredHeight(-1), ArgumentOutOfRangeException);
}

TEST_F(TextTest, LayoutGivesLinesAndOneMeshQuadPerGlyph) {
  auto text = Label("双手校准\n完成", {300, 100}, 24);
  text->set_alignment(TextAnchor::MiddleCenter);
  const TextLayout& layout = text->layout();
  ASSERT_EQ(layout.lineCount(), 2);
  EXPECT_EQ(layout.glyphs().size(), 6U);
  EXPECT_EQ(text->mesh().vertices.size(), 4 * layout.glyphs().size());
  // Centred lines sit around the rect's centre.
  const LineInfo& first = layout.lines()[0];
  EXPECT_NEAR(first.x + first.width / 2, 0.0F, 0.5F);
  const engine::Rect& glyph = layout.glyphs()[0].rect;
  EXPECT_EQ(text->mesh().vertices[0].position, Vector3(glyph.xMin(), glyph.yMin(), 0));
}

TEST_F(TextTest, NothingIsLaidOutWithoutAFontOrSizeAndMarkupIsRefused) {
  auto text = Label("<b>x</b>", {100, 40}, 0);
  EXPECT_EQ(text->preferredWidth(), 0.0F);
  EXPECT_TRUE(text->mesh().vertices.empty());
  text->set_fontSize(20);
  EXPECT_EQ(text->layout().glyphs().size(), 8U);
  text->set_font(nullptr);
  EXPECT_TRUE(text->layout().glyphs().empty());
  EXPECT_THROW(text->set_supportRichText(true), NotSupportedException);
  // A rect turned inside out lays out as empty instead of failing.
  text->set_font(font_);
  text->rectTransform()->set_sizeDelta({-10, -10});
  EXPECT_NO_THROW((void)text->layout());
}

}  // namespace
}  // namespace oxu::engine::testing
