#pragma once

#include "App_Handlers.h"
#include "Tovi_desktop.h"

#include <string>
#include <vector>

struct TToolsOptions
{
    // The editor program as typed: a name found on the search path, or a full path. Empty means
    // the desktop opens the deck with its default program for the file's type.
    std::string EditorFile;
    // The learner's record, kept by the file handler and only edited here.
    bool Record = true;
    int TargetRecall = 90; // percent, 70 to 99
    // The memory model's parameters as the record keeps them, shown only; ResetParameters asks
    // for the defaults back.
    std::string MemoryParameters = "";
    bool ResetParameters = false;
    // The folder that keeps the record in step on several machines; empty for none.
    std::string SyncFolder = "";
    // The machines the folder has seen and when each last wrote, shown only, one line each.
    std::vector<std::string> SyncMachines = {};
    bool operator==(const TToolsOptions&) const = default;
};

// The external editor, the deck template and the tools options.
class TToolsHandler : public THandler
{
public:
    // The template beside the program, unless a test names another file.
    explicit TToolsHandler(std::string templateFileName = DefaultTemplateFileName());

    void LoadSettings(TMemIniFile& settings) override;
    void SaveSettings(TMemIniFile& settings) override;

    virtual void OpenWithEditor(const std::string& fileName);
    virtual bool CanOpenWithEditor();
    virtual void CreateTemplate();
    virtual bool CanCreateTemplate();
    virtual void SetOptions(const TToolsOptions& options);
    virtual bool CanSetOptions();
    virtual void EditOptions();
    virtual bool CanEditOptions();

    const TToolsOptions& GetOptions() const { return FOptions; }
    const std::string& GetTemplateFileName() const { return FTemplateFileName; }
    static std::string DefaultTemplateFileName();

private:
    void CopyTemplate(const std::string& fileName) const;

    TToolsOptions FOptions;
    TFileDialogRequest FSaveDialog;
    std::string FTemplateFileName;
};
