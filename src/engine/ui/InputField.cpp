/*
 * Edits UTF-8 text while the field has the focus. Activation takes the focus, AppendText and
 * Backspace change the text and announce it, and LateUpdate copies it to the visible component.
 * Deactivation, which disabling also causes, gives the focus back and reports the final text.
 */
#include "engine/ui/UIService.h"
#include "platform/Time.h"
#include "platform/UI.h"

namespace {
// Length in characters (code points) of UTF-8 text.
int CountChars(const std::string& s) {
    // Continuation bytes look like 10xxxxxx, so counting the others counts characters: "é" is two
    // bytes but one character.
    int n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}
} // namespace

void InputField::ActivateInputField() {
    if (!IsInteractable() || focused_) return;
    focused_ = true;
    caretTime_ = 0;
    if (auto* ui = UIService::Current()) ui->SetFocus(this);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the calls below, so a nested call returns at once and onEndEdit fires once.
    focused_ = false;
    if (auto* ui = UIService::Current(); ui && ui->focusedField() == this) ui->SetFocus(nullptr);
    onEndEdit.InvokeFrom(this, text);
}

void InputField::SetTextWithoutNotify(const std::string& value) { text = value; }

void InputField::AppendText(const std::string& utf8) {
    if (!focused_) return;
    std::string before = text;
    for (size_t i = 0; i < utf8.size();) {
        size_t len = 1;
        unsigned char ch = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells the length: 0xC3 starts a two-byte character. Copying whole
        // characters keeps the limit from cutting one in half.
        if (ch >= 0xF0) len = 4;
        else if (ch >= 0xE0) len = 3;
        else if (ch >= 0xC0) len = 2;
        if (ch < 0x20 || ch == 0x7F) {   // control characters are not text
            ++i;
            continue;
        }
        if (characterLimit > 0 && CountChars(text) >= characterLimit) break;
        text += utf8.substr(i, len);
        i += len;
    }
    caretTime_ = 0;
    if (text != before) onValueChanged.InvokeFrom(this, text);
}

void InputField::Backspace() {
    if (!focused_ || text.empty()) return;
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
    caretTime_ = 0;
    onValueChanged.InvokeFrom(this, text);
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::LateUpdate() {
    if (focused_) caretTime_ += Time::unscaledDeltaTime;
    if (auto* t = textComponent.Get()) {
        if (t->text != text) t->text = text;
    }
    if (auto* p = placeholder.Get()) p->SetEnabled(text.empty() && !focused_);
    Selectable::LateUpdate();
}

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }
