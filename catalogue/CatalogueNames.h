// Whether a group name or a picture description is already taken: the lists hold every
// name of the catalogue (the groups list every group, the pictures list every picture of
// the current group), and names differ from each other without regard to letter case.
// A name is also taken when what would be stored of it (its first 50 characters) is, so
// cutting a long name can never make two equal ones.
#pragma once

#include <string>

bool GroupNameTaken(const std::string& name);
bool DescriptionTaken(const std::string& desc);
