// The common open and save dialogs of comdlg32. Texts cross as 8-bit text of the ANSI code page.
#include "NativeFileDialog.h"

#include "CNewFileSelector.h"

#include <windows.h>
#include <commdlg.h>

namespace qgui {

namespace {

// The file buffer's size in wide characters; nMaxFile is given the same count, so the dialog never
// writes past the buffer.
constexpr DWORD kPathCharacters = 32768;

std::wstring toWide(const std::string& text)
{
    if (text.empty())
        return {};
    // Passing -1 makes the count include the terminating zero, so "abc" gives 4; the wide string
    // is sized to that, filled, then cut back to 3. Empty text, or a conversion the code page
    // rejects, gives an empty string.
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

std::string toNarrow(const wchar_t* wide)
{
    // Works like toWide in the other direction: the length counts the terminator, which the resize
    // drops again.
    int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, &text[0], length, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(length - 1));
    return text;
}

// "Description (*.ext)\0*.ext\0" per extension, closed by one more terminator.
std::wstring filterText(const CNewFileSelector& selector)
{
    // With the single extension "txt" described as "Text", the result is "Text
    // (*.txt)\0*.txt\0\0". With no extensions it is one lone zero, whose size of 1 makes the
    // dialog get no filter at all.
    std::wstring filter;
    for (const CFileExtension& extension : selector.getFileExtensions()) {
        std::wstring pattern = L"*." + toWide(extension.getExtension());
        filter += toWide(extension.getDescription()) + L" (" + pattern + L")";
        filter.push_back(L'\0');
        filter += pattern;
        filter.push_back(L'\0');
    }
    filter.push_back(L'\0');
    return filter;
}

} // namespace

bool runNativeFileDialog(const CNewFileSelector& selector, std::vector<std::string>& chosen, bool& failed)
{
    std::wstring title = toWide(selector.getTitle());
    std::wstring directory = toWide(selector.getInitialDirectory());
    std::wstring filter = filterText(selector);
    std::wstring defaultExtension;
    if (const CFileExtension* extension = selector.getDefaultExtension())
        defaultExtension = toWide(extension->getExtension());

    // The buffer starts as all zeros, so any default name copied in stays terminated; the name
    // must be shorter than the buffer to leave room for that zero.
    std::wstring file(kPathCharacters, L'\0');
    std::wstring defaultName = toWide(selector.getDefaultSaveName());
    if (selector.getStyle() == CNewFileSelector::kSelectSaveFile && defaultName.size() < kPathCharacters)
        file.replace(0, defaultName.size(), defaultName);

    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = static_cast<HWND>(selector.getOwnerWindow());
    dialog.lpstrFilter = filter.size() > 1 ? filter.c_str() : nullptr;
    // Counted from 1, this preselects the first description and pattern pair.
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = &file[0];
    dialog.nMaxFile = kPathCharacters;
    dialog.lpstrInitialDir = directory.empty() ? nullptr : directory.c_str();
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    // The caller decides about the working directory itself.
    dialog.Flags = OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;

    BOOL ok;
    if (selector.getStyle() == CNewFileSelector::kSelectSaveFile) {
        dialog.Flags |= OFN_OVERWRITEPROMPT;
        ok = GetSaveFileNameW(&dialog);
    } else {
        dialog.Flags |= OFN_FILEMUSTEXIST;
        ok = GetOpenFileNameW(&dialog);
    }
    if (!ok) {
        failed = CommDlgExtendedError() != 0; // zero: the user cancelled
        return false;
    }
    // The dialog wrote the path into the buffer; c_str stops at the first zero, so the unused
    // zeros that follow are dropped.
    chosen.push_back(toNarrow(file.c_str()));
    return true;
}

std::unique_ptr<RunningFileDialog> startNativeFileDialog(const CNewFileSelector& /*selector*/, bool& unavailable)
{
    unavailable = false; // the common dialogs are modal: runNativeFileDialog
    return nullptr;
}

} // namespace qgui
