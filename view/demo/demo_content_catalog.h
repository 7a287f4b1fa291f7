#pragma once
// OxuDemoContentCatalog: the illustrated documents the demo pages show, one per local application
// (two for Safari: the guide and its chapter index). Built once, on first use, by rule; read-only
// afterwards and shared by the whole process.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/color.h"

namespace oxu {

class OxuDemoContentCatalog {
 public:
  // Entry styles.
  enum class Kind { Heading = 0, Paragraph = 1, Code = 2, Incoming = 3, Outgoing = 4, Checklist = 5, Task = 6, File = 7, Event = 8 };

  class Entry {
   public:
    Entry(Kind style, std::string text) : Style(style), Text(std::move(text)) {}
    Kind Style;
    std::string Text;  // may hold line breaks
  };

  class Document {
   public:
    Document(std::string appId, std::string name, std::string preview, std::string toolbar, std::string sidebar,
             std::string composer, bool light, engine::Color accent, std::vector<Entry> entries);
    std::string AppId;
    std::string Name;
    std::string Preview;  // the title line
    std::string Toolbar;
    std::string Sidebar;
    std::string Composer;  // the input placeholder; empty without a composer
    engine::Color Accent;
    const std::vector<Entry>& Entries() const noexcept { return entries_; }
    bool Light;

   private:
    std::vector<Entry> entries_;
  };

  // "safari", "codex", "wechat", "notes", "tasks", "files", "calendar".
  [[nodiscard]] static const std::vector<std::string>& AppIds();
  // Times the catalog was built: 1 once it has been used.
  [[nodiscard]] static int StaticBuildCount();

  // The document of an application: "safari" with an odd navigation index is the chapter index
  // ("safari-index"). Throws ArgumentException "Unknown demo application" naming "appId".
  [[nodiscard]] static const Document& Get(std::string_view appId, int navigationIndex);
  [[nodiscard]] static const std::string& Preview(std::string_view appId, int navigationIndex);
  // The document stored under a key ("safari-index" included), or null.
  [[nodiscard]] static const Document* Find(std::string_view key);

  [[nodiscard]] static Entry E(Kind kind, std::string text) { return {kind, std::move(text)}; }
};

}  // namespace oxu
