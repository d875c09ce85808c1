// Temporary folders and plain file access for the configuration tests.
#pragma once
#include <string>
#include <vector>

namespace cfgtest {

// A new empty folder under %TEMP%, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::u16string& Path() const { return path_; }
    std::u16string File(const std::u16string& name) const { return path_ + u"\\" + name; }

private:
    std::u16string path_;
};

bool Exists(const std::u16string& path);
std::string ReadBytes(const std::u16string& path);
void WriteBytes(const std::u16string& path, const std::string& bytes);

// The lines of a text file without their line breaks.
std::vector<std::string> Lines(const std::string& text);
// The non-blank lines, with blanks at both ends removed.
std::vector<std::string> TextLines(const std::string& text);

// The key names of one section, in file order, and one key's value.
std::vector<std::string> KeysOf(const std::string& text, const std::string& section);
int CountSections(const std::string& text, const std::string& section);

std::string Narrow(const std::u16string& text);
std::u16string Widen(const std::string& text);

} // namespace cfgtest
