// The frame window's native popup menu and in-place text field, answered by real keys.
#include "COptionMenu.h"
#include "CTextEdit.h"
#include "FrameTestSupport.h"

#include <gtest/gtest.h>

using namespace qgui;
using namespace qgtest;

namespace {

using Win32NativeWidgetsTest = WindowedFrameTest;

PopupMenuRequest threeEntries()
{
    PopupMenuRequest request;
    for (const char* title : {"Default", "Vocal", "Drums"}) {
        PopupMenuEntry entry;
        entry.title = title;
        request.entries.push_back(entry);
    }
    request.where = CPoint(30, 30);
    request.currentIndex = 0;
    return request;
}

int runMenu(CFrame& frame, HWND owner, const PopupMenuRequest& request, std::vector<WPARAM> keys)
{
    // Starts at -2, which is none of the answers the tests expect, so a missing answer shows.
    int chosen = -2;
    withMenuKeys(owner, std::move(keys), [&] { chosen = frame.getPlatformFrame()->popupMenu(request); });
    return chosen;
}

TEST_F(Win32NativeWidgetsTest, PopupMenuAnswersTheChosenEntryOrMinusOne)
{
    // From entry 0, the first Down highlights Default and the second Vocal, so Return answers 1.
    EXPECT_EQ(runMenu(*frame, window, threeEntries(), {VK_ESCAPE}), -1);
    EXPECT_EQ(runMenu(*frame, window, threeEntries(), {VK_DOWN, VK_DOWN, VK_RETURN}), 1);
    // An empty request answers -1 without opening a menu.
    EXPECT_EQ(frame->getPlatformFrame()->popupMenu(PopupMenuRequest{}), -1); // nothing to show
}

class EditRecorder : public ITextEditOwner {
public:
    void platformTextEditEnded(const std::string& text, bool commit) override
    {
        endings.push_back({text, commit});
    }
    std::vector<std::pair<std::string, bool>> endings;
};

// maxLength counts UTF-8 bytes; 24 is the default.
TextEditRequest nameField(const std::string& text, int maxLength = 24)
{
    TextEditRequest request;
    request.rect = CRect(10, 120, 150, 138);
    request.text = text;
    request.fontColor = CColor{230, 220, 190, 255};
    request.backColor = CColor{30, 30, 30, 255};
    request.maxLength = maxLength;
    return request;
}

void typeInto(HWND field, const std::wstring& text)
{
    // Sends each UTF-16 unit as a WM_CHAR with a repeat count of 1.
    for (wchar_t c : text)
        SendMessageW(field, WM_CHAR, c, 1);
}

TEST_F(Win32NativeWidgetsTest, TextFieldCommitsOnReturnOnceAndCancelsOnEscape)
{
    struct Case {
        WPARAM endKey;
        bool commit;
    } cases[] = {{VK_RETURN, true}, {VK_ESCAPE, false}};
    for (const Case& c : cases) {
        EditRecorder owner;
        auto edit = frame->getPlatformFrame()->createTextEdit(owner, nameField("Vocal"));
        ASSERT_NE(edit, nullptr);
        // The field takes the keyboard focus when it is created, so GetFocus finds it.
        HWND field = GetFocus();
        ASSERT_NE(field, window);
        EXPECT_EQ(GetParent(field), window);
        EXPECT_TRUE(IsWindowVisible(field));
        typeInto(field, L"Lead"); // replaces the selected text
        EXPECT_EQ(edit->getText(), "Lead");
        SendMessageW(field, WM_KEYDOWN, c.endKey, 1);
        ASSERT_EQ(owner.endings.size(), 1u);
        EXPECT_EQ(owner.endings[0].first, "Lead");
        EXPECT_EQ(owner.endings[0].second, c.commit);
        EXPECT_FALSE(IsWindowVisible(field));
        // Nothing after the end: not the lost focus, not a second Return.
        SendMessageW(field, WM_KEYDOWN, VK_RETURN, 1);
        SetFocus(host->handle());
        EXPECT_EQ(owner.endings.size(), 1u);
        // Dropping the handle destroys the field's window.
        edit.reset();
        EXPECT_FALSE(IsWindow(field));
    }
}

TEST_F(Win32NativeWidgetsTest, TextFieldCommitsWhenItLosesTheFocusAndKeepsUtf8WithinItsLimit)
{
    EditRecorder owner;
    // G and r take 1 byte each, ü and ß 2 each and e 1: 7 bytes, the whole limit.
    auto edit = frame->getPlatformFrame()->createTextEdit(owner, nameField(u8"Gr\u00fc\u00dfe", 7));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getText(), u8"Gr\u00fc\u00dfe"); // 7 bytes of UTF-8
    // End puts the caret after the text, so the n is appended.
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_END, 1);
    typeInto(GetFocus(), L"n");
    // "Grüßen" is 8 bytes; the field reports what fits, never half a character.
    EXPECT_EQ(edit->getText().size(), 7u);
    // Moving the focus to the frame's window ends the edit and commits it.
    SetFocus(window);
    ASSERT_EQ(owner.endings.size(), 1u);
    EXPECT_TRUE(owner.endings[0].second);
    EXPECT_EQ(owner.endings[0].first, u8"Gr\u00fc\u00dfe");
}

TEST_F(Win32NativeWidgetsTest, ClosingTheFrameWhileEditingReportsNothing)
{
    EditRecorder owner;
    auto edit = frame->getPlatformFrame()->createTextEdit(owner, nameField("Drums"));
    ASSERT_NE(edit, nullptr);
    // Closing the frame ends the field without telling the owner, and the field's text then reads
    // empty.
    frame->close();
    frame = nullptr;
    EXPECT_TRUE(owner.endings.empty());
    EXPECT_EQ(edit->getText(), "");
    edit.reset();
}

class ChangeCounter : public CControlListener {
public:
    void valueChanged(CControl*) override { ++changes; }
    int changes = 0;
};

TEST_F(Win32NativeWidgetsTest, ANameFieldEditsInPlaceAfterAClickAndCommitsOnAClickElsewhere)
{
    ChangeCounter listener;
    auto* name = new CTextEdit(CRect(10, 120, 150, 138), &listener, 1000, "Default");
    frame->addView(name);

    // (30, 128) lies inside the name field's rectangle, 10 to 150 across and 120 to 138 down.
    send(WM_LBUTTONDOWN, MK_LBUTTON, 30, 128);
    send(WM_LBUTTONUP, 0, 30, 128);
    HWND field = GetFocus();
    ASSERT_NE(field, window);
    ASSERT_EQ(GetParent(field), window);
    typeInto(field, L"Bass");
    SendMessageW(field, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(name->getText(), "Bass");
    EXPECT_EQ(listener.changes, 1);

    // Editing again, then a click on another view of the frame ends it with what was typed.
    send(WM_LBUTTONDOWN, MK_LBUTTON, 30, 128);
    send(WM_LBUTTONUP, 0, 30, 128);
    field = GetFocus();
    ASSERT_EQ(GetParent(field), window);
    typeInto(field, L"Keys");
    // (50, 50) is on the probe, another view of the frame.
    send(WM_LBUTTONDOWN, MK_LBUTTON, 50, 50);
    send(WM_LBUTTONUP, 0, 50, 50);
    EXPECT_EQ(name->getText(), "Keys");
    EXPECT_EQ(listener.changes, 2);
    EXPECT_FALSE(IsWindow(field) && IsWindowVisible(field));
}

TEST_F(Win32NativeWidgetsTest, AnOptionMenuTakesTheEntryChosenInItsNativePopup)
{
    ChangeCounter listener;
    // The menu spans 150 to 162 across and 130 to 142 down, so (155, 135) clicks it.
    auto* menu = new COptionMenu(CRect(150, 130, 162, 142), &listener, 1012);
    for (const char* title : {"Default", "Vocal", "Drums"})
        menu->addEntry(title);
    frame->addView(menu);
    // The first Down highlights Default and two more reach Drums, index 2.
    withMenuKeys(window, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, [&] {
        send(WM_LBUTTONDOWN, MK_LBUTTON, 155, 135);
        send(WM_LBUTTONUP, 0, 155, 135);
    });
    EXPECT_EQ(menu->getCurrentIndex(), 2);
    EXPECT_EQ(listener.changes, 1);
    // Escape closes the popup without a choice: the index stays 2 and no change is reported.
    withMenuKeys(window, {VK_ESCAPE}, [&] { send(WM_LBUTTONDOWN, MK_LBUTTON, 155, 135); });
    EXPECT_EQ(menu->getCurrentIndex(), 2);
    EXPECT_EQ(listener.changes, 1);
}

} // namespace
