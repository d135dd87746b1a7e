/*
 * Turns the parameters after the program's name into a CommandLine and writes the help texts. Two
 * tables, flags and options with a value, each tag their option with the run it belongs to.
 * ParseCommandLine compares every parameter, lowered, with both tables and sets the matching field
 * through its member pointer. Only the first fault found is kept. AsRemoval makes any uninstaller
 * line parse as a removal, and both help texts end with the same list of exit codes.
 */
#include "shell/commandLine.h"

#include "install/uninstaller.h"
#include "util/utlStrings.h"

namespace {
// The run an option belongs to; Any fits both an installation and a removal.
enum class Run { Any, Install, Uninstall };

struct Flag {
  std::u16string_view Name;
  // A member pointer, so the parsing loop sets the matching field without naming it.
  bool CommandLine::*Field;
  Run For;
};
constexpr Flag kFlags[] = {
    {u"/quiet", &CommandLine::Quiet, Run::Any},
    {u"/passive", &CommandLine::Passive, Run::Any},
    {u"/?", &CommandLine::Help, Run::Any},
    {u"/help", &CommandLine::Help, Run::Any},
    {u"/nodesktop", &CommandLine::NoDesktop, Run::Install},
    {u"/noprojects", &CommandLine::NoProjects, Run::Install},
    {u"/noprogram", &CommandLine::NoProgram, Run::Install},
    {u"/removeprojects", &CommandLine::RemoveProjects, Run::Uninstall},
};

struct Value {
  std::u16string_view Name;  // with its "="
  std::u16string CommandLine::*Field;
  Run For;
};
constexpr Value kValues[] = {
    {u"/installdir=", &CommandLine::InstallDir, Run::Install},
    {u"/projdir=", &CommandLine::ProjDir, Run::Install},
    {u"/log=", &CommandLine::LogFile, Run::Any},
};

// Any always fits; otherwise the option fits only its own run. For example "/nodesktop" (Install)
// in a removal gives (Install == Uninstall) == true, which is false: no fit.
bool Fits(Run option, bool uninstall) { return option == Run::Any || (option == Run::Uninstall) == uninstall; }
}  // namespace

CommandLine ParseCommandLine(const std::vector<std::u16string>& parameters) {
  CommandLine line;
  // "uninstall" counts only as the first parameter, compared after LowerNoAccent.
  line.Uninstall = !parameters.empty() && LowerNoAccent(parameters[0], false) == u"uninstall";
  // Only the first reason is kept; later faults on the same line are dropped.
  const auto fault = [&](const std::u16string& reason) {
    if (line.Fault.empty()) line.Fault = reason;
  };
  // The first parameter is skipped only when it was "uninstall"; a later "uninstall" falls through
  // as an unknown option.
  for (std::size_t i = line.Uninstall ? 1 : 0; i < parameters.size(); ++i) {
    const std::u16string& parameter = parameters[i];
    const std::u16string lowered = LowerNoAccent(parameter, false);
    bool known = false;
    for (const Flag& flag : kFlags) {
      if (lowered != flag.Name) continue;
      known = true;
      // The flag is set even when it does not fit this run; the fault is what marks the line.
      line.*flag.Field = true;
      if (!Fits(flag.For, line.Uninstall)) fault(u"option " + parameter + u" sans objet pour cette opération");
    }
    for (const Value& value : kValues) {
      // The prefix is matched on the lowered text, but the value comes from the parameter as
      // given. "/LOG=C:\Run.txt" matches "/log=" and LogFile becomes "C:\Run.txt".
      if (lowered.compare(0, value.Name.size(), value.Name) != 0) continue;
      known = true;
      line.*value.Field = parameter.substr(value.Name.size());
      // "/projdir=" still sets the field, to an empty text, and records a missing value.
      if (line.*value.Field == u"") fault(u"valeur manquante pour " + parameter);
      if (!Fits(value.For, line.Uninstall)) fault(u"option " + parameter + u" sans objet pour cette opération");
    }
    if (!known) {
      // A value option written without its "=" is reported as a missing value, not as unknown.
      const bool valueName = lowered == u"/installdir" || lowered == u"/projdir" || lowered == u"/log";
      fault(valueName ? u"valeur manquante pour " + parameter : u"option inconnue : " + parameter);
    }
  }
  return line;
}

namespace {
// Numbered as the ExitCode values 0 to 5; shared by both help texts.
constexpr char16_t kExitCodes[] =
    u"Codes de sortie :\r\n"
    u"0 : opération terminée\r\n"
    u"1 : une autre copie du programme d'installation est en cours\r\n"
    u"2 : Orvelin est en cours d'exécution\r\n"
    u"3 : l'opération a échoué\r\n"
    u"4 : ligne de commande incorrecte\r\n"
    u"5 : un fichier à remplacer est utilisé par un autre programme ; rien n'a été modifié";
}  // namespace

std::vector<std::u16string> AsRemoval(std::vector<std::u16string> parameters) {
  if (parameters.empty() || LowerNoAccent(parameters[0], false) != u"uninstall")
    parameters.insert(parameters.begin(), u"uninstall");
  return parameters;
}

std::u16string UninstallerHelp() {
  // Begins with the uninstaller's file name, where CommandLineHelp names the setup program.
  return std::u16string(kUninstallerName) +
         u" [uninstall] [options]\r\n"
         u"\r\n"
         u"Sans option, la page de désinstallation d'Orvelin s'ouvre.\r\n"
         u"\r\n"
         u"/quiet : désinstalle sans aucune fenêtre.\r\n"
         u"/passive : de même, avec une petite fenêtre sans bouton qui montre la progression.\r\n"
         u"/removeprojects : supprime aussi le dossier projets.\r\n"
         u"/log=FICHIER : ajoute au fichier le compte rendu de l'opération (UTF-8).\r\n"
         u"/? ou /help : cette aide.\r\n"
         u"\r\n" +
         kExitCodes;
}

std::u16string CommandLineHelp() {
  return u"Setup_Orvelin.exe [uninstall] [options]\r\n"
         u"\r\n"
         u"Sans option, l'assistant d'installation s'ouvre ; « uninstall » ouvre la page de "
         u"désinstallation.\r\n"
         u"\r\n"
         u"/quiet : installe (ou, après « uninstall », désinstalle) sans aucune fenêtre.\r\n"
         u"/passive : de même, avec une petite fenêtre sans bouton qui montre la progression.\r\n"
         u"/installdir=DOSSIER : le dossier du programme.\r\n"
         u"/projdir=DOSSIER : le dossier projets.\r\n"
         u"/nodesktop : pas de raccourci sur le bureau.\r\n"
         u"/noprojects : le dossier projets n'est pas installé.\r\n"
         u"/noprogram : seul le dossier projets est installé.\r\n"
         u"/removeprojects : la désinstallation supprime aussi le dossier projets.\r\n"
         u"/log=FICHIER : ajoute au fichier le compte rendu de l'opération (UTF-8).\r\n"
         u"/? ou /help : cette aide.\r\n"
         u"\r\n" +
         std::u16string(kExitCodes);
}
