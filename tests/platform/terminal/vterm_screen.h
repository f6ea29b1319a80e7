// A real terminal emulator (libvterm) to feed output into and read cells
// back from, for the presenter's and the terminal's tests.
#pragma once

#include <vterm.h>

#include <string>
#include <string_view>

namespace platform::terminal::testing {

// A copy of one cell's state, so it stays valid after more output has been fed. The colours are in
// libvterm's own form, which may be an index or an RGB value.
struct VtCell {
  char32_t glyph = 0;  // 0 for a cell never written
  VTermColor foreground{};
  VTermColor background{};
};

// Owns the emulator and mirrors some of its state in public fields, which change during Feed
// through the callbacks. Columns and rows are counted from 1 outside and from 0 inside libvterm.
class VtScreen {
 public:
  VtScreen(int columns, int rows) : columns_(columns), rows_(rows) {
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // libvterm keeps the pointer to this table and does not copy it, so the table is a member and
    // lives as long as the emulator.
    callbacks_.settermprop = &VtScreen::OnTermProp;
    callbacks_.bell = &VtScreen::OnBell;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    // Without this libvterm refuses the switch to the alternate screen, and alternate_screen would
    // stay false.
    vterm_screen_enable_altscreen(screen_, 1);
    // The reset comes last so that the properties it sets already reach OnTermProp.
    vterm_screen_reset(screen_, 1);
  }
  // A copy would free the same emulator twice, and the callbacks would still point to the first
  // object.
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;
  ~VtScreen() { vterm_free(vt_); }

  void Feed(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }
  void Resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(vt_, rows, columns);
  }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

  // (column, row) from (1, 1).
  VtCell At(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return VtCell{cell.chars[0], cell.fg, cell.bg};
  }
  // The text of a row, unwritten cells as spaces, trailing spaces cut.
  std::string RowText(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) {
      const char32_t c = At(column, row).glyph;
      text += c == 0 ? ' ' : c < 0x80 ? static_cast<char>(c) : '?';
    }
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
    // empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  int CursorColumn() const { return Cursor().col + 1; }
  int CursorRow() const { return Cursor().row + 1; }

  bool cursor_visible = true;
  bool alternate_screen = false;
  int bells = 0;

 private:
  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  static int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<VtScreen*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) self->alternate_screen = value->boolean != 0;
    return 1;
  }
  static int OnBell(void* user) {
    ++static_cast<VtScreen*>(user)->bells;
    return 1;
  }

  int columns_;
  int rows_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
};

}  // namespace platform::terminal::testing
