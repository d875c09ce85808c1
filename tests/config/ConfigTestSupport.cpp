/*
 * Gives the configuration tests scratch folders, whole-file reads and writes, and a small reader
 * for sectioned key=value text. The text helpers build on each other: Lines splits at line breaks,
 * TextLines trims the result and drops blanks, and KeysOf and CountSections look for section
 * headers in what is left. File errors are not reported: a failed read gives empty text and a
 * failed write is silent, so a test notices them only through its own expectations.
 */
#include "tests/config/ConfigTestSupport.h"

namespace cfgtest {

namespace {

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Works depth first, because RemoveDirectoryW removes only empty folders. Failures are ignored, so
// a file still open elsewhere leaves its folder behind.
void RemoveTree(const std::u16string& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + u"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::u16string name(found.cFileName);
            // Following these two entries would recurse into the same folder again or climb into
            // its parent.
            if (name == u"." || name == u"..")
                continue;
            std::u16string path = folder + u"\\" + name;
            // DeleteFileW refuses read-only files, so the attribute is cleared first.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &found));
        // The search handle keeps the folder in use, so it is closed before the folder itself is
        // removed.
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

} // namespace

TempFolder::TempFolder()
{
    static unsigned counter = 0;
    char16_t base[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, base);
    std::u16string root(base, n);
    if (!root.empty() && root.back() == u'\\')
        root.pop_back();
    // The process id separates test programs running at once, and the counter separates folders
    // within one. Only a name already taken leads to another try; any other error ends the loop
    // with a path that does not exist.
    for (;;) {
        path_ = root + u"\\brvcfg-" + Widen(std::to_string(GetCurrentProcessId())) + u"-" +
                Widen(std::to_string(++counter));
        if (CreateDirectoryW(path_.c_str(), nullptr) || GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
}

TempFolder::~TempFolder() { RemoveTree(path_); }

bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A missing file and an empty one both give an empty string; Exists tells them apart. Sharing for
// writing lets a file be read while another handle has it open for writing.
std::string ReadBytes(const std::u16string& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got)
        bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

void WriteBytes(const std::u16string& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// A final line break adds no empty line: "a\r\nb\r\n" gives two lines. Blank lines in between are
// kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> out;
    for (const std::string& line : Lines(text)) {
        std::string t = Trim(line);
        if (!t.empty())
            out.push_back(t);
    }
    return out;
}

// The header must match exactly, including case. If a section appears twice, the keys of both are
// returned in file order, and a line without '=' counts whole as a key.
std::vector<std::string> KeysOf(const std::string& text, const std::string& section)
{
    std::vector<std::string> keys;
    bool inside = false;
    for (const std::string& line : TextLines(text)) {
        if (line.front() == '[') {
            inside = line == "[" + section + "]";
            continue;
        }
        if (inside)
            keys.push_back(Trim(line.substr(0, line.find('='))));
    }
    return keys;
}

int CountSections(const std::string& text, const std::string& section)
{
    int n = 0;
    for (const std::string& line : TextLines(text))
        n += line == "[" + section + "]";
    return n;
}

// Works on single UTF-16 units, so a character outside ASCII becomes '?', and one stored as a
// surrogate pair becomes two.
std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

std::u16string Widen(const std::string& text)
{
    std::u16string out;
    // Taken as unsigned so that bytes from 0x80 up keep their value: 0xE9 becomes 0x00E9 and not
    // 0xFFE9.
    for (unsigned char c : text)
        out.push_back(c);
    return out;
}

} // namespace cfgtest
