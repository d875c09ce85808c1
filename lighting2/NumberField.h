// Reading the digits-only number fields of brenvalto2's lighting windows
// without the data exchange's prompt: an empty field is no number, and
// the caller keeps what it had.
#pragma once
#include "framework/Framework.h"

namespace brv2 {

// The field's number (digits only; a longer run saturates far above any
// cap); false for an empty field or other text.
bool ReadNumberField(const CWnd& field, int& value);
void WriteNumberField(CWnd& field, int value);

}  // namespace brv2
