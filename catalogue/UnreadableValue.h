// Telling the user, once per value and run, that a stored value could not be read (it
// is of another type than text, as no program of the system writes it) and that its
// default stands in until the next save writes it right.
#pragma once

#include <string>

void ReportUnreadableValue(const std::string& section, const std::string& valueName);
