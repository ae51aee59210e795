// The editing state of a one-line text field: UTF-8 text, a caret and a selection anchor, both
// on code point boundaries, and the edits keys make. A byte limit is never exceeded.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace qgui::x11 {

class TextFieldModel {
public:
    TextFieldModel(std::string text, size_t maxBytes);

    const std::string& text() const { return content; }
    size_t caret() const { return caretAt; }
    // [first, last) in bytes; empty when nothing is selected.
    std::pair<size_t, size_t> selection() const;

    // extend: Shift held, the anchor stays and the selection grows or shrinks.
    void moveLeft(bool extend);
    void moveRight(bool extend);
    void moveHome(bool extend);
    void moveEnd(bool extend);
    void moveTo(size_t byteOffset, bool extend);
    void selectAll();

    // Replaces the selection with the text, cut at the last whole code point that fits.
    void insert(const std::string& utf8);
    void backspace();
    void deleteForward();

    // Byte offsets of every caret position, from 0 to the text's size.
    std::vector<size_t> caretPositions() const;

private:
    void place(size_t position, bool extend);
    bool eraseSelection();

    std::string content;
    size_t maxBytes;
    size_t caretAt;
    size_t anchor;
};

// The UTF-8 bytes of a code point.
std::string encodeUtf8(char32_t code);

// The text cut to at most maxBytes without splitting a code point.
std::string truncateUtf8(const std::string& text, size_t maxBytes);

} // namespace qgui::x11
