#include "Platform/headless/HeadlessBackend.h"

namespace plat {

bool HeadlessBackend::PeekInput(uint32_t first, uint32_t last, bool remove, InputMessage* out)
{
    for (auto it = m_Input.begin(); it != m_Input.end(); ++it) {
        if (it->message < first || it->message > last)
            continue;
        if (out != nullptr)
            *out = *it;
        if (remove)
            m_Input.erase(it);
        return true;
    }
    return false;
}

void HeadlessBackend::PostInput(const InputMessage& message)
{
    m_Input.push_back(message);
}

namespace {

// The answer of a message box's first button.
int FirstButton(uint32_t style)
{
    switch (style & mb::TypeMask) {
    case 2: return 3;           // abort, retry, ignore
    case 3:
    case mb::YesNo: return kIdYes;
    case 5: return 4;           // retry, cancel
    default: return kIdOk;
    }
}

} // namespace

int HeadlessBackend::ShowMessageBox(WindowHandle, const char* text, const char* caption, uint32_t style)
{
    int answer = FirstButton(style);
    if (!m_BoxAnswers.empty()) {
        answer = m_BoxAnswers.front();
        m_BoxAnswers.pop_front();
    }
    m_BoxLog.push_back(MessageBoxRecord{caption, text, style, answer});
    return answer;
}

void HeadlessBackend::RunDialog(const DialogView& view)
{
    DialogRecord record;
    record.id = view.id;
    record.title = GetWindowLabel(view.dialog);
    record.topMost = IsTopMost(view.dialog);
    GetWindowScreenRect(view.dialog, record.window);
    for (WindowHandle control : DialogControls(view.dialog)) {
        int id = GetControlId(control);
        record.texts[id] = GetWindowLabel(control);
        Rect r;
        GetWindowScreenRect(control, r);
        Point corner{r.left, r.top};
        ScreenToClientPoint(view.dialog, corner);
        record.controls[id] = Rect{corner.x, corner.y, corner.x + r.right - r.left, corner.y + r.bottom - r.top};
        ControlKind kind = ControlKindOf(control);
        if ((kind == ControlKind::PushButton || kind == ControlKind::DefPushButton) && IsWindowShown(control))
            record.visibleButtons.push_back(id);
        if (kind == ControlKind::CheckBox)
            record.checks[id] = IsItemChecked(view.dialog, id);
    }
    m_DialogLog.push_back(record);

    DialogAnswer answer;
    if (!m_DialogAnswers.empty()) {
        answer = m_DialogAnswers.front();
        m_DialogAnswers.pop_front();
    }
    for (const auto& [id, checked] : answer.checks)
        SetItemChecked(view.dialog, id, checked);
    if (answer.press != 0)
        SendDialogMessage(view.dialog, msg::Command, static_cast<uintptr_t>(answer.press), 0);
    else
        SendDialogMessage(view.dialog, msg::Close, 0, 0);
    // A handler that did not end the dialog is closed, then given up on.
    if (!DialogEnded(view.dialog))
        SendDialogMessage(view.dialog, msg::Close, 0, 0);
    if (!DialogEnded(view.dialog))
        EndModalDialog(view.dialog, kIdCancel);
}

void HeadlessBackend::DialogFinished(const DialogView&, intptr_t result)
{
    if (!m_DialogLog.empty())
        m_DialogLog.back().result = result;
}

} // namespace plat
