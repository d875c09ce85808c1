// The tuning panel's INI accessor: one file at a time, read and written one
// key at a time through the platform's profile-string calls.
#pragma once
#include "framework/Framework.h"

namespace brv2 {

class IniFile {
public:
    void SetIniFilePath(const CString& path) { m_path = path; }
    const CString& IniFilePath() const { return m_path; }

    // The key's text, at most size - 1 characters; "" when the key or the
    // file is missing.
    CString ReadIniString(const char16_t* section, const char16_t* key, DWORD size = MAX_PATH) const
    {
        std::u16string text(size, u'\0');
        const DWORD n = GetPrivateProfileStringW(section, key, u"", text.data(), size, m_path);
        text.resize(n);
        return CString(text.c_str());
    }

    // The result is ignored: a failed write leaves the file as it was.
    void WriteIniString(const char16_t* section, const char16_t* key, const CString& value) const
    {
        WritePrivateProfileStringW(section, key, value, m_path);
    }

private:
    CString m_path;
};

}  // namespace brv2
