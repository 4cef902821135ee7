/*
 * Answers help requests, reads help files into topics, and turns F1 in a dialog into a posted
 * message. One HelpService holds the recorded requests, the help directory, the viewer and the
 * message number. WinHelp resolves the file name, records the request and hands it to the viewer
 * if one is set. LoadHelpFile reads a file and passes its text to ParseHelpText, whose topic
 * positions are the numbers FindHelpTopic and HelpTopicFor return. The F1 hook does nothing until
 * InstallHelpMessageHook has stored a message number.
 */
#include "platform/dlg/help.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/dlg/dialog_view.h"
#include "platform/dlg/utf8.h"

namespace qb {

namespace {

struct HelpService {
    std::vector<HelpRequest> requests;
    std::string directory;  // empty: the program's folder
    HelpViewer viewer = nullptr;
    // 0 means none is registered, and the hook then lets every key through.
    UINT message = 0;  // the registered help message of the F1 hook
};

// Created on first use, so it is ready even for a call made while other static objects are being
// set up.
HelpService& Service() {
    static HelpService service;
    return service;
}

// The folder of the running program, "" when it cannot be found.
std::string ProgramDirectory() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    // readlink writes no terminating NUL, so the string is built from the returned length.
    const std::string exe(path, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    // A program directly under the root keeps the slash: "/prog" gives "/", while "/opt/qb/prog"
    // gives "/opt/qb".
    return slash == std::string::npos ? std::string() : exe.substr(0, slash == 0 ? 1 : slash);
}

bool IsReadableFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), R_OK) == 0;
}

// Returns a view into the caller's text, valid only as long as that text is.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// "left | right" after a marker: both sides trimmed; right empty when there is no "|".
void SplitBar(std::string_view rest, std::string* left, std::string* right) {
    // Only the first bar divides: "a | b | c" gives "a" and "b | c".
    const size_t bar = rest.find('|');
    *left = std::string(Trim(rest.substr(0, bar)));
    *right =
        bar == std::string_view::npos ? std::string() : std::string(Trim(rest.substr(bar + 1)));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The dialog that holds window (a dialog or one of its controls), or null.
DialogState* DialogOf(HWND window) {
    for (int i = 0; i < OpenDialogCount(); ++i) {
        DialogState* d = OpenDialogAt(i);
        if (d->window == window)
            return d;
        for (const ControlState& c : d->controls)
            if (c.window == window)
                return d;
    }
    return nullptr;
}

}  // namespace

// ---- WinHelp ------------------------------------------------------------------------------

BOOL WinHelp(HWND window, const char* file, UINT command, DWORD data) {
    // The request is recorded before the viewer runs, so a call that fails is recorded too.
    const std::string path = HelpFilePath(file);
    Service().requests.push_back(HelpRequest{window, file ? file : "", path, command, data});
    // The viewer reads the file itself and tells the user when it cannot.
    if (Service().viewer)
        return Service().viewer(window, path, command, data);
    // Closing help needs no file, so HELP_QUIT succeeds here even when the path is empty or
    // unreadable.
    return (command == HELP_QUIT || IsReadableFile(path)) ? TRUE : FALSE;
}

const std::vector<HelpRequest>& HelpRequests() {
    return Service().requests;
}

void ClearHelpRequests() {
    Service().requests.clear();
}

void SetHelpDirectory(const std::string& directory) {
    Service().directory = directory;
}

std::string HelpDirectory() {
    return Service().directory.empty() ? ProgramDirectory() : Service().directory;
}

// A name with a "/" is returned unchanged. If it is relative, it depends on the current directory,
// which a listing by DlgDirList can change.
std::string HelpFilePath(const char* file) {
    if (!file || !*file)
        return std::string();
    if (std::strchr(file, '/'))
        return file;
    const std::string directory = HelpDirectory();
    if (directory.empty())
        return file;
    return directory + (directory.back() == '/' ? "" : "/") + file;
}

void SetHelpViewer(HelpViewer viewer) {
    Service().viewer = viewer;
}

// ---- Help files ---------------------------------------------------------------------------

bool ParseHelpText(const std::string& text, HelpDocument* document) {
    if (!document)
        return false;
    document->topics.clear();
    // Points into document->topics, where adding a topic may move the others, so it is set again
    // right after each push_back.
    HelpTopic* topic = nullptr;
    std::string paragraph;
    bool inParagraph = false;
    // Stores the collected lines as one block and resets the state. Every marker line calls it
    // first, which keeps blocks in file order; with no open paragraph it adds nothing.
    auto endParagraph = [&] {
        if (topic && inParagraph)
            topic->blocks.push_back(HelpBlock{HelpBlock::Kind::Paragraph, paragraph, ""});
        paragraph.clear();
        inParagraph = false;
    };
    for (std::string_view line : SplitLines(text)) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Skipped before anything else, so a comment inside a paragraph does not end it.
        if (StartsWith(line, "#"))
            continue;
        std::string left, right;
        if (StartsWith(line, "== ")) {
            endParagraph();
            SplitBar(line.substr(3), &left, &right);
            // Without a title the id serves as one: "== keys" gives both as "keys".
            document->topics.push_back(HelpTopic{left, right.empty() ? left : right, {}});
            topic = &document->topics.back();
        } else if (!topic) {
            continue;
        } else if (StartsWith(line, "-> ")) {
            endParagraph();
            SplitBar(line.substr(3), &left, &right);
            // "-> keys | Key list" shows "Key list" and leads to "keys"; without a bar the id is
            // also the text.
            topic->blocks.push_back(
                HelpBlock{HelpBlock::Kind::Link, right.empty() ? left : right, left});
        } else if (StartsWith(line, "!! ")) {
            endParagraph();
            SplitBar(line.substr(3), &left, &right);
            if (!left.empty() && left.find('/') == std::string::npos && left != "." && left != "..")
                topic->blocks.push_back(HelpBlock{HelpBlock::Kind::Picture, right, left});
        } else if (Trim(line).empty()) {
            endParagraph();
        } else {
            if (inParagraph)
                paragraph += '\n';
            paragraph.append(line);
            inParagraph = true;
        }
    }
    // The last paragraph may have no blank line after it and would otherwise be lost.
    endParagraph();
    return !document->topics.empty();
}

bool LoadHelpFile(const std::string& path, HelpDocument* document) {
    if (!document || !IsReadableFile(path))
        return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::string text;
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, n);
        // Checked after each block, so at most one buffer beyond the limit is held. A file of
        // exactly MaxHelpFileBytes is accepted.
        if (text.size() > MaxHelpFileBytes) {
            std::fclose(file);
            return false;
        }
    }
    std::fclose(file);
    // On failure the document has already lost its old topics but keeps its old directory; the
    // earlier failures leave it untouched.
    if (!ParseHelpText(text, document))
        return false;
    const size_t slash = path.rfind('/');
    document->directory = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    return true;
}

// When ids repeat, the first topic wins.
int FindHelpTopic(const HelpDocument& document, const std::string& id) {
    for (size_t i = 0; i < document.topics.size(); ++i)
        if (document.topics[i].id == id)
            return static_cast<int>(i);
    return -1;
}

int HelpTopicFor(const HelpDocument& document, UINT command, DWORD data) {
    if (document.topics.empty())
        return -1;
    // With 3 topics, data 2 opens topic 2, while data 3 is out of range and falls through to the
    // index.
    if (command == HELP_CONTEXT && data < document.topics.size())
        return static_cast<int>(data);
    return 0;
}

// ---- The F1 hook --------------------------------------------------------------------------

UINT InstallHelpMessageHook(const char* messageName) {
    Service().message = RegisterWindowMessage(messageName);
    // If registration gives 0, the filter is removed instead of installed.
    SetDialogMessageFilter(Service().message ? &HELPMESSAGEFILTERHOOKFUNCTION : nullptr);
    return Service().message;
}

// Returns TRUE only once the help message has been posted; any other message, or a window outside
// the open dialogs, gives FALSE.
BOOL HELPMESSAGEFILTERHOOKFUNCTION(int code, const MSG* msg) {
    if (code != MSGF_DIALOGBOX || !msg || msg->message != WM_KEYDOWN || msg->wParam != VK_F1 ||
        Service().message == 0)
        return FALSE;
    DialogState* top = DialogOf(msg->hwnd);
    if (!top)
        return FALSE;
    // Up the chain of dialogs that own one another, to the one the host opened.
    for (DialogState* owner = FindDialog(top->owner); owner; owner = FindDialog(owner->owner))
        top = owner;
    // Posted, not sent, so the dialog's procedure answers it after this hook has returned.
    PostMessage(top->window, Service().message, 0, static_cast<LPARAM>(msg->hwnd.value));
    return TRUE;
}

}  // namespace qb
