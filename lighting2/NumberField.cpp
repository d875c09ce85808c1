/*
 * Moves whole numbers between edit fields and ints, leaving the caller's value alone when the text
 * is not a plain number.
 */
#include "lighting2/NumberField.h"

namespace brv2 {

bool ReadNumberField(const CWnd& field, int& value)
{
    if (!field.m_hWnd)
        return false;
    CString text;
    field.GetWindowText(text);
    const std::u16string digits = text.GetString();
    if (digits.empty())
        return false;
    int number = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return false;
        // Capped before the multiplication can overflow: 1234567 gives 999999.
        number = number > 99999 ? 999999 : number * 10 + (c - u'0');
    }
    value = number;
    return true;
}

void WriteNumberField(CWnd& field, int value)
{
    if (field.m_hWnd)
        field.SetWindowText(FormatString(u"%d", value));
}

}  // namespace brv2
