/*
 * Turns scenario text into a Scenario in one pass: each line loses its comment and outer blanks,
 * then either opens a section or adds a key to the section opened last. The section pointer links
 * a header to its keys; while it is null, keys are dropped. Syntax errors are collected with their
 * line numbers and parsing goes on, so one run can report several.
 */
#include "sim/SimScenario.h"

#include <cctype>

namespace sim {

namespace {

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// A '#' at the start of a line or after a blank starts a comment, so a
// value may hold '#' inside a word ("Card#1") but not after a blank.
std::string StripComment(const std::string& line)
{
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}

bool ValidKey(const std::string& key)
{
    if (key.empty())
        return false;
    // The cast matters because isalnum is undefined for negative values, which bytes above 127
    // become where char is signed.
    for (char c : key)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

} // namespace

std::unique_ptr<Scenario> ParseScenario(const std::string& text, const std::string& source)
{
    auto scenario = std::make_unique<Scenario>(source);
    ErrorList& errors = *scenario->errors;
    ValueStore* section = nullptr;
    bool driverSeen = false;
    size_t pos = 0;
    // A UTF-8 byte-order mark is not part of the first line.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        pos = 3;
    // Text ending in a newline gets one last empty pass; setting pos to end + 1 then takes it past
    // text.size() and ends the loop.
    for (int lineNo = 1; pos <= text.size(); ++lineNo) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        // Comments go before headers are recognised, so "[gpu Card #1]" is cut to "[gpu Card" and
        // reported as lacking its ']'.
        std::string line = Trim(StripComment(raw));
        if (line.empty())
            continue;

        if (line[0] == '[') {
            if (line.back() != ']') {
                errors.Add(lineNo, "section header without ']': " + line);
                section = nullptr;
                continue;
            }
            std::string name = Trim(line.substr(1, line.size() - 2));
            // The first word alone decides, so "gpu Card" is a GPU section but "gpus" is unknown.
            std::string kind = name.substr(0, name.find_first_of(" \t"));
            if (name == "driver") {
                if (driverSeen)
                    errors.Add(lineNo, "second [driver] section");
                driverSeen = true;
                section = &scenario->driver;
            } else if (kind == "gpu") {
                scenario->gpus.push_back(GpuSection{Trim(name.substr(3)), lineNo, ValueStore(scenario->errors)});
                // push_back may move the earlier sections, so the pointer is taken anew after it.
                section = &scenario->gpus.back().values;
            } else {
                errors.Add(lineNo, "unknown section [" + name + "] (expected [driver] or [gpu])");
                section = nullptr;
            }
            continue;
        }

        // Only the first '=' splits: "a = b=c" gives key "a" and value "b=c".
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            errors.Add(lineNo, "expected 'key = value': " + line);
            continue;
        }
        std::string key = Trim(line.substr(0, eq));
        std::string value = Trim(line.substr(eq + 1));
        if (!ValidKey(key)) {
            errors.Add(lineNo, "bad key '" + key + "' (letters, digits, '.', '_' and '-' only)");
            continue;
        }
        if (!section) {
            if (!driverSeen && scenario->gpus.empty())
                errors.Add(lineNo, "'" + key + "' before the first section");
            continue; // inside a bad section: its header was reported
        }
        if (!section->Set(key, value, lineNo))
            errors.Add(lineNo, "'" + key + "' set twice in this section (first at line " +
                                   std::to_string(section->Line(key)) + ")");
    }
    return scenario;
}

} // namespace sim
