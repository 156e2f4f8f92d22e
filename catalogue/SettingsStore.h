// The settings store: every registry access of the configuration program goes through
// the one registry object SettingsRegistry and these accessors, which read and write text
// values in named sections below the settings root (plus a few keys outside it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/registry/TRegistry.h"

// Created by the start-up (root key HKEY_CURRENT_USER) and freed when the program ends.
extern std::unique_ptr<TRegistry> SettingsRegistry;
// That object; ERegistryException "The settings registry is not open" before the
// program has created it (or after it has freed it).
TRegistry& OpenSettingsRegistry();

// Readers never create a section (GetSettingBool excepted) and never raise for an absent
// value; a value that is not text raises ERegistryException.
// Absent: false, target unchanged. Present: target := its decimal value, 0 if not one.
bool GetSettingInt(const std::string& valueName, const std::string& section, int& target);
// The value's text; empty when absent.
std::string GetSetting(const std::string& valueName, const std::string& section);
// Creates the section when missing. Absent: false, target unchanged. Present: target :=
// (the text is "TRUE" in any letter case).
bool GetSettingBool(const std::string& valueName, const std::string& section, bool& target);

// Writers create the section when missing and raise ERegistryException when refused.
void SaveSetting(const std::string& valueName, const std::string& section, const std::string& text);
// A Boolean byte: only 1 is true.
void SaveSettingBool(const std::string& valueName, const std::string& section, std::uint8_t b);

// Keys outside the settings root, given from the hive's top ("\Control Panel\Desktop");
// the key is created when missing.
void WriteRegString(const std::string& key, const std::string& valueName, const std::string& text);
std::string ReadRegString(const std::string& key, const std::string& valueName);

// Section management below the settings root. An empty section name names no section and
// changes nothing (it would otherwise name the whole tree).
void CreateSection(const std::string& section);
// Moves oldSection with its values and subkeys to newSection, only when the old section
// exists and the new one does not.
void RenameSection(const std::string& oldSection, const std::string& newSection);
void DeleteSection(const std::string& section);
