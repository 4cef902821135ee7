// The help service: WinHelp, the help files it opens, and the host's F1 hook for dialogs.
//
// WinHelp(window, file, command, data) opens a help file in a help window. A file name without
// a "/" is taken in the help directory, the folder of the running program unless
// SetHelpDirectory names another, where the build installs the program's help. Every call is
// recorded (HelpRequests), so tests see what a dialog asked for; the help window itself is the
// installed viewer's (the desktop's), which also tells the user when the file cannot be read;
// without one nothing is shown and WinHelp answers whether the file can be read.
//
// Help files are UTF-8 text in a small format of our own (ParseHelpText):
//   - lines starting with "#" are comments; a CR before a line end is dropped;
//   - "== id | title" starts a topic; the first topic is the index, which HELP_INDEX opens;
//   - "-> id | text" is a link to the topic id;
//   - "!! file.png | caption" shows a picture from the help file's own folder; a name holding
//     "/" is refused (the picture is left out), so a help file reaches no other folder;
//   - a blank line ends a paragraph; the lines of a paragraph keep their breaks;
//   - text before the first topic is ignored; a file without a topic is not a help file.
// Files over MaxHelpFileBytes are not read.
//
// The F1 hook (HELPMESSAGEFILTERHOOKFUNCTION, installed by InstallHelpMessageHook): F1 in any
// dialog posts the message registered under the host's name (RegisterWindowMessage) to the
// dialog's top-level window, the outermost of the open dialogs that own one another, with
// lParam the window that had the focus. The procedure of that dialog answers it (the
// configuration dialog opens its help).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/dlg/dialog.h"

namespace qb {

constexpr UINT HELP_CONTEXT = 0x0001;  // data: a topic number (the topic of that index here)
constexpr UINT HELP_QUIT = 0x0002;     // closes the help window
constexpr UINT HELP_INDEX = 0x0003;    // the index, the first topic
constexpr UINT HELP_HELPONHELP = 0x0004;

constexpr size_t MaxHelpFileBytes = size_t{1} << 20;

// ---- WinHelp ------------------------------------------------------------------------------

struct HelpRequest {
    HWND window;
    std::string file;  // as given
    std::string path;  // where it was looked for
    UINT command;
    DWORD data;
};

// Opens file at what command and data say; FALSE when it could not be shown (or read).
BOOL WinHelp(HWND window, const char* file, UINT command, DWORD data);
const std::vector<HelpRequest>& HelpRequests();  // every WinHelp call since the last clear
void ClearHelpRequests();

void SetHelpDirectory(const std::string& directory);  // empty: the program's own folder
std::string HelpDirectory();
std::string HelpFilePath(const char* file);  // "" for a null or empty name

// Shows the help file at path (command and data as WinHelp got them); the desktop's help
// window. Returns FALSE when it could not be shown.
using HelpViewer = BOOL (*)(HWND window, const std::string& path, UINT command, DWORD data);
void SetHelpViewer(HelpViewer viewer);  // nullptr: none (headless)

// ---- Help files ---------------------------------------------------------------------------

struct HelpBlock {
    enum class Kind { Paragraph, Link, Picture };
    Kind kind = Kind::Paragraph;
    std::string text;    // the paragraph, the link's text, the picture's caption
    std::string target;  // a link's topic id, a picture's file name
};

struct HelpTopic {
    std::string id;
    std::string title;
    std::vector<HelpBlock> blocks;
};

struct HelpDocument {
    std::string directory;          // the folder pictures are read from
    std::vector<HelpTopic> topics;  // topics[0] is the index
};

// Parses help text as described above; false when it holds no topic.
bool ParseHelpText(const std::string& text, HelpDocument* document);
// Reads and parses the file at path; its folder becomes the document's directory.
bool LoadHelpFile(const std::string& path, HelpDocument* document);
// The index of the topic id, or -1.
int FindHelpTopic(const HelpDocument& document, const std::string& id);
// The topic a WinHelp command opens: the index for HELP_INDEX, topic number data for
// HELP_CONTEXT when there is one, else the index.
int HelpTopicFor(const HelpDocument& document, UINT command, DWORD data);

// ---- The F1 hook --------------------------------------------------------------------------

// Registers messageName (the settings section's name) and installs the hook as the dialogs'
// message filter; returns the message number.
UINT InstallHelpMessageHook(const char* messageName);
// The host's hook: takes F1 in a dialog and posts the help message, as described above.
BOOL HELPMESSAGEFILTERHOOKFUNCTION(int code, const MSG* msg);

}  // namespace qb
