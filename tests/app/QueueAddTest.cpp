// Add to Queue without the view: which questions it asks, what it saves, and what it appends.
#include "app/QueueAdd.h"

#include "app/AppTestSupport.h"
#include "app/QueueStore.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

// A document with a scripted user: answers are taken in order (true when they run out).
class TFakeHost : public TAddToQueueHost
{
public:
    bool LeaveActivePage() override { return pageLeaves; }
    bool ValidateSetup() override { return isValid; }
    CStringU PathName() override { return CStringU(path); }
    CStringU Title() override { return CStringU("Setup1"); }
    bool IsModified() override { return isModified; }
    // An empty name stands for saving under the document's own name: the path becomes folder +
    // "/Setup1", without an extension, so a new setup still has to pass the extension question
    // afterwards. The name is recorded as it was given, nothing is written to disk, and the save
    // succeeds each time.
    bool Save(const CStringU& name) override
    {
        saves.push_back(name.GetRaw());
        path = name.IsEmpty() ? folder + "/Setup1" : name.GetRaw();
        isModified = false;
        return true;
    }
    bool AskOkCancel(const CStringU& text) override { return Answer(text); }
    bool AskYesNo(const CStringU& text) override { return Answer(text); }
    // Errors go into the same list as the questions but use up no answer, so an error a case does
    // not expect shows up as one text too many.
    void ShowError(const CStringU& text) override { questions.push_back(text.GetRaw()); }

    // Both kinds of question end here, which keeps their texts in one list in the order asked; a
    // case that needs a refusal has to script it.
    bool Answer(const CStringU& text)
    {
        questions.push_back(text.GetRaw());
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }

    std::string folder;
    std::string path;
    bool isModified = false;
    bool pageLeaves = true;
    bool isValid = true;
    std::vector<bool> answers;
    std::vector<std::string> questions;
    std::vector<std::string> saves;
};

// Reads the stored queue back through gReadQueue, so the tests compare what was really appended
// and in which order.
std::vector<std::string> gQueuedPaths()
{
    std::vector<std::string> paths;
    for (const TQueueEntry& entry : gReadQueue())
        paths.push_back(gToUtf8(entry.path));
    return paths;
}

} // namespace

TEST(QueueAdd, SavesWhatMustBeSavedAndAppendsThePath)
{
    TTempFolder folder;
    const std::string dir = folder.Path().string();
    // Makes the .vdb name of the last case exist already, which brings up the overwrite question.
    // Setup1.vdb is not created, so the new setup is not asked it.
    std::ofstream(folder.Path() / "exists.txt.vdb") << "x";
    struct TCase
    {
        const char* name;
        std::string path;
        bool isModified;
        std::vector<bool> answers;
        std::vector<std::string> questionStarts; // the start of each question asked
        std::vector<std::string> saves;
        // Empty also means that the call must return kNotAddedToQueue.
        std::vector<std::string> queued;
    };
    const std::vector<TCase> cases = {
        {"saved .vdb: appended at once", dir + "/a.vdb", false, {}, {}, {}, {dir + "/a.vdb"}},
        {"upper-case extension passes", dir + "/b.VDB", false, {}, {}, {}, {dir + "/b.VDB"}},
        {"modified: saved first",
         dir + "/a.vdb",
         true,
         {true},
         {"The following setup file must be saved before adding it to the Queue.\n\n" + dir +
          "/a.vdb\n\nSave now?"},
         {dir + "/a.vdb"},
         {dir + "/a.vdb"}},
        {"modified, Cancel", dir + "/a.vdb", true, {false}, {"The following setup file"}, {}, {}},
        {"new: saved under its name, then as .vdb",
         "",
         true,
         {true, true},
         {"The following setup file must be saved before adding it to the Queue.\n\nSetup1\n\nSave now?",
          "The Queue only accepts file names with the \".vdb\" extension.\n\nSave now as?\n\n" + dir +
              "/Setup1.vdb"},
         {"", dir + "/Setup1.vdb"},
         {dir + "/Setup1.vdb"}},
        {"other extension, existing .vdb, No",
         dir + "/exists.txt",
         false,
         {true, false},
         {"The Queue only accepts", dir + "/exists.txt.vdb\n\nFile already exists. Overwrite?"},
         {},
         {}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each case, because the queue is compared as a whole: an entry left by an
        // earlier case would break the comparison.
        TSettingsScope settings;
        TFakeHost host;
        host.folder = dir;
        host.path = c.path;
        host.isModified = c.isModified;
        host.answers = c.answers;
        EXPECT_EQ(gAddToQueue(host), c.queued.empty() ? kNotAddedToQueue : kAddedToQueue);
        // Must stop the test on a mismatch, since the loop below indexes the questions by the
        // expected count.
        ASSERT_EQ(host.questions.size(), c.questionStarts.size());
        for (std::size_t i = 0; i < c.questionStarts.size(); ++i)
            EXPECT_TRUE(host.questions[i].starts_with(c.questionStarts[i])) << host.questions[i];
        EXPECT_EQ(host.saves, c.saves);
        EXPECT_EQ(gQueuedPaths(), c.queued);
    }
}

TEST(QueueAdd, RefusedPageOrInvalidSetupAddsNothing)
{
    TSettingsScope settings;
    // In the second round the page lets go, so the invalid setup alone has to stop the add.
    for (const bool pageLeaves : {false, true})
    {
        TFakeHost host;
        // A saved .vdb path on an unmodified document would otherwise be appended without a
        // question.
        host.path = "/a.vdb";
        host.pageLeaves = pageLeaves;
        host.isValid = false;
        EXPECT_EQ(gAddToQueue(host), kNotAddedToQueue);
    }
    // Both rounds share one settings scope, so an entry added by either would still be seen here.
    EXPECT_TRUE(gQueuedPaths().empty());
}
