// Small text routines the catalogue and the forms share: strict text-to-number, finding a
// character from either end (to split a path into folder and file name), and slicing.
#pragma once

#include <cstddef>
#include <string>

// Empty text gives 0; any other text must be a decimal integer, else EConvertError.
int TextToInt(const std::string& text);
// 1-based position of the first (or, fromEnd, the last) ch in text; 0 when absent.
int FindChar(char ch, const std::string& text, bool fromEnd);
// The last / first n characters; the whole text when n reaches its length, empty when n < 1.
std::string RightPart(const std::string& text, int n);
std::string LeftPart(const std::string& text, int n);
// The same by characters of UTF-8 text (names and descriptions are cut to their limits
// without splitting a letter): the first n characters, and the text less its last n.
std::string FirstCharacters(const std::string& text, std::size_t n);
std::string WithoutLastCharacters(const std::string& text, std::size_t n);
