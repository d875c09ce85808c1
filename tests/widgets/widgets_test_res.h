/*
 * Gives the host dialog and its controls their resource numbers.
 */
#pragma once
#define IDD_HOST 2001
#define IDC_HOST_WIDGET 2002
#define IDC_HOST_BUTTON 2003
