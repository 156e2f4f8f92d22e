// A settings registry over the test process's private store, fresh for every test: the
// settings tree is removed before and after, and SettingsRegistry is created as the
// start-up creates it. rawRead/rawWrite look at the tree through a second registry object.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/SettingsNames.h"
#include "catalogue/SettingsStore.h"

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        wipeTree();
        SettingsRegistry = std::make_unique<TRegistry>();
        SettingsRegistry->SetRootKey(HKEY_CURRENT_USER);
    }
    void TearDown() override {
        SettingsRegistry.reset();
        wipeTree();
    }

    static std::string sectionKey(const std::string& section) {
        return std::string("\\") + parlune::names::kSettingsRoot + "\\" + section;
    }

    // The value's text, or nothing when the section or value is absent.
    static std::optional<std::string> rawRead(const std::string& section, const std::string& name) {
        TRegistry reg;
        if (!reg.OpenKeyReadOnly(sectionKey(section)) || !reg.ValueExists(name)) return std::nullopt;
        return reg.ReadString(name);
    }
    static void rawWrite(const std::string& section, const std::string& name, const std::string& text) {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(sectionKey(section), true));
        reg.WriteString(name, text);
    }
    static bool sectionExists(const std::string& section) {
        TRegistry reg;
        return reg.KeyExists(sectionKey(section));
    }

private:
    static void wipeTree() {
        TRegistry reg;
        reg.DeleteKey(std::string("\\") + parlune::names::kSettingsRoot);
        reg.DeleteKey("\\Control Panel");
    }
};
