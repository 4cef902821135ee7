// The desktop's help window: the help file WinHelp opens (help.h), shown with Dear ImGui in a
// window of its own beside the open dialogs, in the dialogs' Japanese font.
//
// It opens at the topic the WinHelp command names (the index for HELP_INDEX); a link moves to
// its topic, "目次" back to the index and "戻る" to the topic before; pictures are shown at
// their size. The window can be moved, resized and scrolled, and closes with its close box or
// HELP_QUIT. A help file that cannot be read is reported in a message box. It is drawn by the
// dialog view (imgui_dialog_view.h) in the same ImGui frame as the dialogs, so it lives while a
// dialog is open; the dialogs keep the keyboard, the help window takes the mouse.
//
// One help window per process, on the loop's thread; pictures become OpenGL textures of the
// dialog view's context.
#pragma once

#include <functional>
#include <string>

#include "platform/dlg/help.h"

namespace qb {

// The HelpViewer of the desktop (SetHelpViewer): loads path and shows the topic asked for.
BOOL ShowHelpWindow(HWND window, const std::string& path, UINT command, DWORD data);
bool HelpWindowOpen();
// True while the mouse is over the help window or drags what it pressed there; the dialog
// view then leaves ImGui's focus to the help window.
bool HelpWindowHasMouse();
// Hands every text the help window may show to add, so the font gets its glyphs.
void ForEachHelpText(const std::function<void(const std::string&)>& add);
// Draws the help window into the current ImGui frame (between NewFrame and Render), beside
// the top dialog when the screen has room; fontPixels is the dialogs' font size.
void DrawHelpWindow(int fontPixels);
// Closes the window and frees its textures (before the OpenGL context goes).
void CloseHelpWindow();

}  // namespace qb
