// Placeholder until the magazine content lands: every call does nothing.
#include "content/article_pager.h"
#include "content/coded_text.h"
#include "content/magazine.h"
#include "content/text_file.h"

namespace content {
TextFile MagazineFile;
TextFile TempSectionFile;
Line SectionLine;
bool SectionDone = false;
TextFile::~TextFile() = default;
int TextFile::OpenRead(std::string_view) { return 0; }
int TextFile::Close() { return 0; }
int DeleteFile(std::string_view) { return 0; }
void Check(int, std::string_view) {}
void ShowArticle(std::string_view) {}
void ShowMenuScreen(std::string_view) {}
}  // namespace content
