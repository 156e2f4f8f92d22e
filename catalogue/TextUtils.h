// Small text routines the catalogue and the forms share: strict text-to-number, finding a
// character from either end (to split a path into folder and file name), and slicing.
#pragma once

#include <string>

// Empty text gives 0; any other text must be a decimal integer, else EConvertError.
int TextToInt(const std::string& text);
// 1-based position of the first (or, fromEnd, the last) ch in text; 0 when absent.
int FindChar(char ch, const std::string& text, bool fromEnd);
// The last / first n characters; the whole text when n reaches its length, empty when n < 1.
std::string RightPart(const std::string& text, int n);
std::string LeftPart(const std::string& text, int n);
