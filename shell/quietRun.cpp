#include "shell/quietRun.h"

#include <exception>
#include <optional>

#include "install/installRun.h"
#include "install/uninstallRun.h"
#include "platform/appError.h"
#include "platform/clock.h"
#include "platform/fileSystem.h"
#include "platform/textCodec.h"
#include "shell/defGlVar.h"
#include "shell/folderChoice.h"
#include "util/utlDialogs.h"
#include "util/utlStrings.h"

namespace {
// The log of the run: one UTF-8 line a step, stamped, appended to the file given. A log
// that cannot be written is left out: nothing else could report it.
class QuietLog {
public:
  explicit QuietLog(std::u16string file) : file_(std::move(file)) {}

  void Write(const std::u16string& text) {
    if (file_.empty()) return;
    const std::u16string line = FormatLocal(LocalNow(), u"YYYY-MM-DD hh:nn:ss ") + text + u"\r\n";
    try {
      auto log = fsys::File::OpenForAppend(file_);  // never through a link
      const std::string bytes = Utf16ToUtf8(line);
      log.Write(bytes.data(), bytes.size());
      log.Close();
    } catch (const AppError&) {}
  }

  int Outcome(int code, const std::u16string& text) {
    Write(text + u" (code de sortie " + ZeroPadded(code, 1) + u")");
    return code;
  }

private:
  std::u16string file_;
};

// The message boxes of a quiet run: none is shown; each goes to the log with the answer
// of a user who declines (DecliningAnswer), so that no question
// ever waits and no retry repeats.
class QuietDialogs final : public DialogBackend {
public:
  explicit QuietDialogs(QuietLog& log) : log_(log), previous_(SetDialogBackend(this)) {}
  ~QuietDialogs() override { SetDialogBackend(previous_); }
  QuietDialogs(const QuietDialogs&) = delete;
  QuietDialogs& operator=(const QuietDialogs&) = delete;

  MsgButton ShowMessage(const MessageRequest& request) override {
    log_.Write(u"Message (" + request.Title + u") : " + request.Text);
    return DecliningAnswer(request);
  }

  InputOutcome ShowInput(const InputRequest& request) override {
    log_.Write(u"Question : " + request.Lib);
    return {false, request.Input, request.Checked};
  }

private:
  QuietLog& log_;
  DialogBackend* previous_;
};

// The folder that the command line names, or the one that the start-up proposes.
std::optional<std::u16string> ChosenFolder(const std::u16string& given, const std::u16string& proposed) {
  if (given.empty()) return proposed;
  if (!fsys::IsFullPath(given)) return std::nullopt;
  return given;
}

void Install(const CommandLine& line, QuietLog& log) {
  const auto& s = InstallSettings;
  StoreFolders(*ChosenFolder(line.InstallDir, s.InstallDir), *ChosenFolder(line.ProjDir, s.ProjDir));
  log.Write(u"Dossier du programme : " + s.InstallDir);
  log.Write(u"Dossier projets : " + s.ProjDir);
  // The ticks that the install page would show.
  const InstallChoices choices{!line.NoProgram, !line.NoProgram && !line.NoDesktop,
                               !line.NoProjects && ProjectsFolderWanted(s)};
  RunInstall(s, choices, [&](const InstallChoices& checked) {
    if (checked.Program)
      log.Write(checked.DesktopShortcut ? u"Installation du programme, avec le raccourci du bureau"
                                        : u"Installation du programme, sans raccourci sur le bureau");
    if (checked.ProjectsFolder)
      log.Write(u"Installation du dossier projets");
    else if (!line.NoProjects)
      log.Write(u"Le dossier projets existe déjà : il est laissé tel quel");
  });
}

void Uninstall(const CommandLine& line, QuietLog& log) {
  const auto& s = InstallSettings;
  DeleteUninstallBatch();  // as the uninstall page does when it opens
  const std::u16string kept = RunUninstall(s, {true, line.RemoveProjects}, [&](const UninstallChoices& choices) {
    log.Write(u"Désinstallation du programme : " + s.InstallDir);
    if (choices.ProjectsFolder) log.Write(u"Suppression du dossier projets : " + s.ProjDir);
  });
  if (!kept.empty()) log.Write(kept);
}
}  // namespace

int RunQuiet(const CommandLine& line, std::unique_ptr<GenSys> sys, const StartupEnvironment& env,
             const WorkRunner& runner) {
  QuietLog log(line.LogFile);
  log.Write(line.Uninstall ? u"Désinstallation sans surveillance d'Orvelin"
                           : u"Installation sans surveillance d'Orvelin");
  std::u16string fault = line.Fault;
  for (const std::u16string* folder : {&line.InstallDir, &line.ProjDir})
    if (fault.empty() && !ChosenFolder(*folder, u""))
      fault = u"le dossier " + *folder + u" n'est pas un chemin complet";
  if (!fault.empty()) return log.Outcome(kBadCommandLine, u"Ligne de commande incorrecte : " + fault);

  QuietDialogs dialogs(log);
  const StartupOutcome startup = RunStartUp(std::move(sys), env);
  int code = kDone;
  std::u16string outcome = u"Opération terminée";
  if (startup == StartupOutcome::AnotherCopy) {
    code = kAnotherCopyRunning;
    outcome = u"Une autre copie du programme d'installation est en cours";
  } else if (startup == StartupOutcome::ApplicationRunning) {
    code = kApplicationRunning;
    outcome = u"Orvelin est en cours d'exécution";
  } else {
    try {
      runner([&] { line.Uninstall ? Uninstall(line, log) : Install(line, log); });
    } catch (const FileInUse& refusal) {
      log.Write(u"Erreur : " + refusal.Message());
      code = kFileInUse;
    } catch (...) {
      log.Write(u"Erreur : " + ErrorText(std::current_exception()));
      code = kRunFailed;
    }
    if (code != kDone) outcome = u"Opération interrompue";
    CloseJournal(true);
  }
  ReleaseServices();
  return log.Outcome(code, outcome);
}
