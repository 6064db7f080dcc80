// The control gallery's window: what the user left in it comes back in the next run.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/QuillCore.IO.h"
#include "core/QuillCore.TextFile.h"
#include "demo/GalleryForm.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/GuiTest.h"
#include "tests/support/KeyboardProbe.h"
#include "tests/support/TempFolder.h"
#include "visual/QuillVcl.Visual.AppData.h"

namespace {

class Gallery : public FrameFixture {
protected:
    Gallery() : FrameFixture(L"QuillGallery") {}
    testsupport::TempFolder temp;
    void SetUp() override
    {
        FrameFixture::SetUp();
        AppData = new TAppData(appName, L"", false);
    }
    TfrmGallery* Open()
    {
        auto* form = NewForm<TfrmGallery>(Application);
        form->SetAutoState(asFull);
        form->Show();
        return form;
    }
};

} // namespace

TEST_F(Gallery, TheWindowComesBackAsTheUserLeftIt)
{
    StringToFile(temp / L"a.txt", L"a");
    StringToFile(temp / L"b.txt", L"b");
    TfrmGallery* first = Open();
    first->pathFolder->SetPath(temp.Path());
    first->pathFile->SetPath(temp / L"b.txt");
    first->lstFiles->SelectItem(L"b.txt");
    first->lstItems->DeSelectAll();
    first->lstItems->SelectItemSafe(3);
    first->spnFloat->SetValue(-4.5);
    first->spnRange->SetValue(7);
    first->spnSplit->SetValue(55);
    first->spnDelayed->SetValue(321);
    first->verbFilter->SetVerbosity(TLogVerbLvl::lvWarnings);
    first->SaveForm();
    first->Free();

    TfrmGallery* next = Open();
    EXPECT_NE(next->pathFolder->Path(), temp.Path()); // a fresh window before the restore
    next->LoadForm();
    EXPECT_EQ(next->pathFolder->Path(), temp.Path());
    EXPECT_TRUE(SameFolder(next->lstFolders->Directory(), temp.Path()));
    EXPECT_EQ(next->pathFile->Path(), temp / L"b.txt");
    EXPECT_EQ(next->lstFiles->SelectedItem(), L"b.txt");
    EXPECT_EQ(next->lstItems->SelectedItemI(), 3);
    EXPECT_EQ(next->spnFloat->Value(), -4.5);
    EXPECT_EQ(next->spnRange->Value(), 7);
    EXPECT_EQ(next->spnSplit->Value(), 55);
    EXPECT_EQ(next->spnDelayed->Value(), 321);
    EXPECT_EQ(next->logViewer->Verbosity(), TLogVerbLvl::lvWarnings);
    EXPECT_EQ(next->verbFilter->Verbosity(), TLogVerbLvl::lvWarnings);
}

// A keyboard user reaches every control of the gallery with Tab, and a screen
// reader finds a name for each.
TEST_F(Gallery, TabReachesEveryControlThatTakesInputAndEachHasAName)
{
    TfrmGallery* form = Open();
    ExpectKeyboardAndNames(static_cast<HWND>(form->Handle()));
}
