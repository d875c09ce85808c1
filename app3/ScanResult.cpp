/*
 * Turns the scanner's result file into numbers and then into a list of per-point writes.
 * ReadScanFile cuts the file into lines and passes those after the first to ParseScanLine, which
 * fills a ScanResult. HighestScannedOffset and PlanVfWrites only read that result, so the card is
 * not touched here: the caller carries out the writes.
 */
#include "app3/ScanResult.h"
#include "gpu/DriverRanges.h"

#include <algorithm>

namespace {

// The first two fields of a line split at ':', empty fields skipped.
void Fields(const std::string& line, std::string* first, std::string* second)
{
    first->clear();
    second->clear();
    int found = 0;
    size_t start = 0;
    // At the end of the line start moves one past the size, which ends the loop. ":12::7" gives
    // "12" and "7"; "12:" leaves second empty.
    while (found < 2 && start <= line.size()) {
        size_t end = line.find(':', start);
        if (end == std::string::npos)
            end = line.size();
        if (end > start) {
            (found == 0 ? first : second)->assign(line, start, end - start);
            ++found;
        }
        start = end + 1;
    }
}

} // namespace

int32_t ScanNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const size_t digits = i;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // INT32_MAX + 1 passes here because it is the magnitude of INT32_MIN; the sign decides
        // below, so "-2147483648" is kept and "2147483648" gives 0. Leaving inside the loop also
        // keeps a long run of digits from overflowing value.
        if (value > int64_t(INT32_MAX) + 1)
            return 0;
    }
    if (i == digits)
        return 0;
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return 0;
    return int32_t(value);
}

void ParseScanLine(const std::string& line, int n, ScanResult& result)
{
    if (n < 0 || n > kScanPoints)
        return;
    std::string first, second;
    Fields(line, &first, &second);
    if (n == kScanPoints) {
        result.CoreOffset = ScanNumber(first);
        result.MemoryOffset = ScanNumber(second);
        return;
    }
    // The name before the colon is not checked: the line's position alone selects the point.
    result.Values[n] = ScanNumber(second);
}

bool ReadScanFile(const std::u16string& path, ScanResult& result)
{
    result = ScanResult();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // Line 0 is the first line; line k + 1 is value line k.
    int line = 0;
    bool any = false;
    bool success = false;
    std::string text;
    // Closes the line held in text, which outlives the buffer, so a line split between two reads
    // stays whole.
    auto finish = [&] {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (line == 0)
            success = text.find("Success") != std::string::npos;
        else
            ParseScanLine(text, line - 1, result);
        text.clear();
        ++line;
    };
    char buffer[4096];
    DWORD n = 0;
    while (line <= kScanPoints + 1 && ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        any = true;
        for (DWORD i = 0; i < n && line <= kScanPoints + 1; ++i) {
            if (buffer[i] == '\n') {
                finish();
                if (line == 1 && !success)
                    break;
            } else {
                text += buffer[i];
            }
        }
        if (line >= 1 && !success)
            break;
    }
    if (any && line <= kScanPoints + 1 && !text.empty())
        finish();
    CloseHandle(file);
    if (!any || !success) {
        result = ScanResult();
        return false;
    }
    return true;
}

int32_t HighestScannedOffset(const ScanResult& result)
{
    // Searches by position, not by size: with 90000 at point 60, 45500 at point 100 and nothing
    // positive above it, the result is 45.
    int n = 127;
    while (n >= 1 && result.Values[n] <= 0)
        --n;
    if (n < 1)
        n = 0;
    return result.Values[n] / 1000;
}

std::vector<VfPointWrite> PlanVfWrites(const ScanResult& result, int lastPoint, const PstateClockInfo& ranges)
{
    struct Span {
        int first, last;
        int32_t minimum, maximum;
    };
    const Span spans[2] = {{ranges.VfFirstIndex0, ranges.VfLastIndex0, ranges.VfOffsetMin0, ranges.VfOffsetMax0},
                           {ranges.VfFirstIndex1, ranges.VfLastIndex1, ranges.VfOffsetMin1, ranges.VfOffsetMax1}};
    std::vector<VfPointWrite> writes;
    const int last = std::min(lastPoint, kScanPoints - 1);
    for (int point = 0; point <= last; ++point) {
        // The first usable entry wins, and the break keeps a point inside both spans from being
        // written twice. An offset of 250000 under a maximum of 200000 becomes 200000.
        for (const Span& span : spans) {
            if (span.first > span.last || point < span.first || point > span.last || span.minimum > span.maximum)
                continue;
            writes.push_back({point, WithinInt32(WithinRange(result.Values[point], span.minimum, span.maximum))});
            break;
        }
    }
    return writes;
}
