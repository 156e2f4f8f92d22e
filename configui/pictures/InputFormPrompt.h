// The input prompt (TInputForm) as the catalogue operations reach it: its caption,
// message, text and "All" buttons set through the prompt interface. Made once beside the
// prompt; while it lives the operations show that prompt.
#pragma once

#include "catalogue/CatalogueDialogs.h"

class TInputForm;

class TInputFormPrompt : public TInputPrompt {
public:
    explicit TInputFormPrompt(TInputForm& form);
    ~TInputFormPrompt() override;
    TInputFormPrompt(const TInputFormPrompt&) = delete;
    TInputFormPrompt& operator=(const TInputFormPrompt&) = delete;

    void SetCaption(const std::string& caption) override;
    void SetMessage(const std::string& message) override;
    void SetText(const std::string& text) override;
    std::string Text() const override;
    void SetAllButtonsVisible(bool visible) override;
    void ShowModal() override;

private:
    TInputForm& m_form;
};
