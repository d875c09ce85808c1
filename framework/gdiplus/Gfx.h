// Everything of our GDI+ wrapper in one include.
#pragma once
#include "framework/gdiplus/Core.h"
#include "framework/gdiplus/Drawing.h"
#include "framework/gdiplus/Graphics.h"
#include "framework/gdiplus/Image.h"
#include "framework/gdiplus/Text.h"
