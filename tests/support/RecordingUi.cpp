// The recording window services of tests/support/RecordingUi.h.
#include "support/RecordingUi.h"

void TRecordingUi::SetField(int controlId, const TUiText& text)
{
    const std::string utf8 = text.Render().GetRaw();
    // The map keeps only the latest text of a control, while the list below also keeps the texts
    // it replaced.
    fields[controlId] = utf8;
    fieldWrites.emplace_back(controlId, utf8);
}

void TRecordingUi::SetCurrentBar(int percent)
{
    currentBar.push_back(percent);
    currentBarPosition = percent;
}

bool TRecordingUi::PumpMessages()
{
    ++pumps;
    // Calling an empty std::function would throw, hence the test. The count is raised first, so
    // onPump reads 1 during the first pump.
    if (onPump)
        onPump();
    return true;
}

int TRecordingUi::AddListLine(const CStringW& text, TListItemPtr item)
{
    lines.push_back({gToUtf8(text), std::move(item)});
    return static_cast<int>(lines.size()) - 1;
}

bool TRecordingUi::AskYesNo(const CStringW& text)
{
    questions.push_back(gToUtf8(text));
    if (answers.empty())
        return true;
    const bool answer = answers.front();
    // Each answer serves one question: a script of false, true gives No, Yes, and then Yes for
    // every later question.
    answers.pop_front();
    return answer;
}

std::string TRecordingUi::Field(int controlId) const
{
    // Looked up with find, since operator[] would insert an entry and cannot be used in a const
    // method.
    const auto found = fields.find(controlId);
    return found == fields.end() ? std::string() : found->second;
}

std::vector<std::string> TRecordingUi::LineTexts() const
{
    std::vector<std::string> texts;
    for (const TRecordedLine& line : lines)
        texts.push_back(line.text);
    return texts;
}
