// The two kinds of box the catalogue operations show: a refusal or notice with an OK
// button, and a question with "&Yes" and "&No" under the caption "Confirm".
#pragma once

#include <string>

// The caption of every question.
inline constexpr char kConfirmCaption[] = "Confirm";
// The refusal of a group name that another group has (letter case aside), when a group
// is made or renamed.
inline constexpr char kGroupNameTakenMessage[] = "A group with that name already exists";

// A plain message under the program's title; returns when it has been closed.
void ShowMessage(const std::string& text);
// True only when the user answers "&Yes"; "&No", Escape and the close box are all No.
bool Confirm(const std::string& question);
