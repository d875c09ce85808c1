// The card's BIOS is read and written by NVIDIA's flashing tool, which the
// program runs from its "BIOS" folder. This is the window-free part of it:
// which tool, the working folder the image passes through, and starting the
// tool with exact arguments (no command interpreter) and waiting for it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/WinHeaders.h"

namespace brv2 {

// IsWow64Process for the current process, looked up at run time; 0 when the
// function does not exist.
int IsRunningOnWow64();
// A 64-bit program runs only on 64-bit Windows; a 32-bit one asks WOW64.
bool IsWindows64Bit();

// The folder of the program file, without the trailing backslash; empty
// when it cannot be read whole.
std::u16string ProgramFileFolder();
// programFolder\BIOS\nvflash64.exe on 64-bit Windows, else nvflash32.exe.
std::u16string FlashToolPath(const std::u16string& programFolder);

// The name the image has in the working folder, for both directions.
extern const char16_t kBiosImageName[];

// The program's own folder for the image while the tool runs. Prepare makes
// it, or empties what an earlier run left in it; Remove deletes it with all
// it holds. Links inside it are removed, never followed.
class BiosWorkFolder {
public:
    explicit BiosWorkFolder(std::u16string path) : m_path(std::move(path)) {}
    ~BiosWorkFolder() { Remove(); }
    BiosWorkFolder(const BiosWorkFolder&) = delete;
    BiosWorkFolder& operator=(const BiosWorkFolder&) = delete;

    // False when the folder cannot be made empty.
    bool Prepare();
    void Remove();
    const std::u16string& Path() const { return m_path; }
    std::u16string Image() const { return m_path + u"\\" + kBiosImageName; }

private:
    std::u16string m_path;
};

// programFolder\BiosWork.
std::u16string BiosWorkFolderPath(const std::u16string& programFolder);

// The size of a regular file; false when it is missing, a folder, or
// cannot be read.
bool RegularFileSize(const std::u16string& path, unsigned long long& size);

// One command line from the arguments, quoted so that the program's own
// parsing gives them back as they are.
std::u16string CommandLineOf(const std::vector<std::u16string>& arguments);

// Starts tool with the arguments (the first one is the name it is given) in
// folder and waits for its end, however long it takes; serve runs whenever
// messages arrive meanwhile. Its exit code, or -1 when it could not start or
// be waited for.
long long RunFlashTool(const std::u16string& tool, const std::vector<std::u16string>& arguments,
                       const std::u16string& folder, const std::function<void()>& serve);

}  // namespace brv2
