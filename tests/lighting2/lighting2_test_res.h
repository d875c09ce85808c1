// The host window of the edition-2 lighting page tests.
#pragma once
#define IDD_RYN_HOST 2301
