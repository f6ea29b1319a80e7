#include "platform/web/article_link.h"

#include <emscripten.h>

#include <string>

// The page's side: Module.trimelPage.article, where the page has one.
EM_JS(void, PageArticle, (const char* name, int first_line), {
  if (Module.trimelPage.article) Module.trimelPage.article(UTF8ToString(name), first_line);
});

namespace platform::web {

void TellPageArticle(std::string_view section_key, std::int32_t first_line) {
  // The address names an article by its key without the = signs.
  std::string name(section_key);
  if (name.size() >= 2 && name.front() == '=' && name.back() == '=') name = name.substr(1, name.size() - 2);
  PageArticle(name.c_str(), first_line);
}

}  // namespace platform::web
