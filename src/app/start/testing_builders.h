#pragma once

// Test support for the animation builders: the whole program started through its own start
// routine, and the person at its dialogs, who chooses openFile in every open dialog and saveFile
// in every save dialog and leaves every other question to Answer.

#include "app/start/testing_whole_program.h"
#include "framework/common_dialogs.h"
#include "framework/dialogs.h"

#include <memory>

class BuilderSession : public WholeProgram {
protected:
    void SetUp() override
    {
        WholeProgram::SetUp();
        person_ = std::make_unique<TDialogAnswererScope>([this](TDialogRequest& r) {
            if (r.Kind == TDialogRequest::dkOpen || r.Kind == TDialogRequest::dkSave) {
                static_cast<TOpenDialog*>(r.Dialog)->SetFileName(r.Kind == TDialogRequest::dkOpen ? openFile : saveFile);
                r.Result = 1;
                return true;
            }
            return Answer(r);
        });
    }
    void TearDown() override
    {
        person_.reset();
        WholeProgram::TearDown();
    }
    // Every question but the file dialogs: sets its Result; Cancel unless a test says otherwise.
    virtual bool Answer(TDialogRequest& r)
    {
        r.Result = mrCancel;
        return true;
    }

    QString openFile, saveFile;

private:
    std::unique_ptr<TDialogAnswererScope> person_;
};
