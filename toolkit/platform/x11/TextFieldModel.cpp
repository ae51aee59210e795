/*
 * Keeps a one-line field's UTF-8 text, its caret and its anchor on code point boundaries by
 * stepping over continuation bytes. It caps the text at maxBytes by cutting what is inserted at a
 * whole code point. Every move and edit ends in place, which clamps the caret and, unless
 * extending, drops the anchor onto it. Edits remove any selection first.
 */
#include "TextFieldModel.h"

#include <algorithm>

namespace qgui::x11 {
namespace {

bool isContinuation(unsigned char byte)
{
    // Continuation bytes have the form 10xxxxxx; any other byte starts a code point.
    return (byte & 0xc0) == 0x80;
}

size_t previousBoundary(const std::string& text, size_t position)
{
    if (position == 0)
        return 0;
    --position;
    // Example: in "aé" (bytes 61 C3 A9), from 3 it steps to 2, sees a continuation byte, and stops
    // at 1.
    while (position > 0 && isContinuation(static_cast<unsigned char>(text[position])))
        --position;
    return position;
}

size_t nextBoundary(const std::string& text, size_t position)
{
    if (position >= text.size())
        return text.size();
    ++position;
    while (position < text.size() && isContinuation(static_cast<unsigned char>(text[position])))
        ++position;
    return position;
}

} // namespace

std::string encodeUtf8(char32_t code)
{
    std::string out;
    // Example: U+00E9 takes the two-byte branch, giving 0xc0|3 = C3 and 0x80|0x29 = A9. Codes
    // above 0x10ffff give an empty string.
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else if (code <= 0x10ffff) {
        out.push_back(static_cast<char>(0xf0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    }
    return out;
}

std::string truncateUtf8(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    size_t end = maxBytes;
    // text[end] exists because text is longer than maxBytes. end backs off while it would split a
    // code point, so a code point that does not fit is dropped whole.
    while (end > 0 && isContinuation(static_cast<unsigned char>(text[end])))
        --end;
    return text.substr(0, end);
}

TextFieldModel::TextFieldModel(std::string text, size_t maxBytes)
    : content(truncateUtf8(text, maxBytes)), maxBytes(maxBytes), caretAt(content.size()), anchor(0)
{
    // A field opens with its whole text selected, as the Windows field does.
}

std::pair<size_t, size_t> TextFieldModel::selection() const
{
    return {std::min(caretAt, anchor), std::max(caretAt, anchor)};
}

void TextFieldModel::place(size_t position, bool extend)
{
    caretAt = std::min(position, content.size());
    if (!extend)
        anchor = caretAt;
}

void TextFieldModel::moveLeft(bool extend)
{
    const auto [first, last] = selection();
    if (!extend && first != last)
        place(first, false); // an unextended move collapses the selection to its edge
    else
        place(previousBoundary(content, caretAt), extend);
}

void TextFieldModel::moveRight(bool extend)
{
    const auto [first, last] = selection();
    if (!extend && first != last)
        place(last, false);
    else
        place(nextBoundary(content, caretAt), extend);
}

void TextFieldModel::moveHome(bool extend)
{
    place(0, extend);
}

void TextFieldModel::moveEnd(bool extend)
{
    place(content.size(), extend);
}

void TextFieldModel::moveTo(size_t byteOffset, bool extend)
{
    // Onto the boundary at or before the offset.
    size_t position = std::min(byteOffset, content.size());
    // At the text's end there is no byte to test, so the offset stays there.
    while (position > 0 && position < content.size() && isContinuation(static_cast<unsigned char>(content[position])))
        --position;
    place(position, extend);
}

void TextFieldModel::selectAll()
{
    anchor = 0;
    caretAt = content.size();
}

bool TextFieldModel::eraseSelection()
{
    const auto [first, last] = selection();
    if (first == last)
        return false;
    content.erase(first, last - first);
    place(first, false);
    return true;
}

void TextFieldModel::insert(const std::string& utf8)
{
    eraseSelection();
    // Room is measured after the selection is erased, so a replacement can use the bytes that
    // selection freed. A full field gives 0, and nothing is inserted.
    const size_t room = maxBytes > content.size() ? maxBytes - content.size() : 0;
    const std::string fitting = truncateUtf8(utf8, room);
    content.insert(caretAt, fitting);
    place(caretAt + fitting.size(), false);
}

void TextFieldModel::backspace()
{
    // With a selection, only the selection is erased. With the caret at the start, nothing is
    // erased.
    if (eraseSelection() || caretAt == 0)
        return;
    const size_t start = previousBoundary(content, caretAt);
    content.erase(start, caretAt - start);
    place(start, false);
}

void TextFieldModel::deleteForward()
{
    if (eraseSelection() || caretAt >= content.size())
        return;
    const size_t end = nextBoundary(content, caretAt);
    content.erase(caretAt, end - caretAt);
    place(caretAt, false);
}

std::vector<size_t> TextFieldModel::caretPositions() const
{
    // Starts with 0 and adds each boundary up to and including the size, so empty text gives just
    // {0}.
    std::vector<size_t> positions{0};
    for (size_t p = 0; p < content.size();) {
        p = nextBoundary(content, p);
        positions.push_back(p);
    }
    return positions;
}

} // namespace qgui::x11
