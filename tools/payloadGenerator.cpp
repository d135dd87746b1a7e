// Generates the sample payload: the two folders that the packager turns into the
// archives Resource_1 (program files: the application, its uninstaller, the help) and
// Resource_2 (settings, example projects, reference data), with the layout, the sizes
// and the compressibility of the real ones. Everything is deterministic: a fixed seed
// and fixed file times, so that two runs give the same archives.
//
//   payload-generator OUTPUT_FOLDER [--orvelin EXE --uninstall EXE]
//
// With the two programs given (the Windows builds), "Orvelin.exe" and "Uninstall.exe"
// are those programs padded to their size by an overlay after the PE image; without
// them, placeholders of the same size stand in.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sizes of the real payload.
constexpr std::size_t kOrvelinSize = 14'134'272;
// Orvelin.exe and Uninstall.exe count toward kProgramFilesSize, and the help files take the rest
// of that total.
constexpr std::size_t kUninstallSize = 1'486'848;
constexpr std::size_t kProgramFilesSize = 29'077'574;
// WriteTree refuses a tree whose file sizes do not add up exactly to its total, this one or
// kProgramFilesSize.
constexpr std::size_t kDataFilesSize = 1'128'145;

// Share of bytes that no compressor can shorten in each kind of content; the rest is
// repetition. Tuned so that the archives come out at the sizes of the real ones.
constexpr double kProgramNoise = 0.25;
constexpr double kPdfNoise = 0.93;

// splitmix64: small, fast and the same everywhere.
class Rng {
public:
  // The whole sequence follows from the seed, and since only 64-bit unsigned arithmetic is used,
  // the same seed gives the same numbers on every platform.
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    // Each call advances the state by one fixed step and mixes the result. A value therefore
    // depends only on the seed and on how many calls came before, and adding or removing a single
    // draw anywhere shifts every file generated after it.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits before the modulo; n must not be 0.
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>((Next() >> 11) % n); }
  // Both bounds are included: Between(6, 18) gives one of 13 values. high must not be below low.
  std::size_t Between(std::size_t low, std::size_t high) { return low + Below(high - low + 1); }
  // The 53 bits left after the shift, divided by 2 to the 53rd, give a value in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    // items must not be empty.
    return items[Below(items.size())];
  }

private:
  std::uint64_t state_;
};

// Each draw supplies eight bytes, lowest first, and the last draw is cut short: 10 bytes take two
// draws and use two bytes of the second.
void AppendRandom(Rng& rng, std::string& out, std::size_t n) {
  const std::size_t start = out.size();
  out.resize(start + n);
  for (std::size_t i = 0; i < n; i += 8) {
    const std::uint64_t v = rng.Next();
    for (std::size_t k = 0; k < 8 && i + k < n; ++k) out[start + i + k] = static_cast<char>(v >> (8 * k));
  }
}

// Machine code and data: runs of noise among zero padding and repeats of recent bytes.
void AppendBinary(Rng& rng, std::string& out, std::size_t size, double noise) {
  // Appends exactly size bytes, since each block is cut to what remains.
  const std::size_t end = out.size() + size;
  while (out.size() < end) {
    const std::size_t n = std::min(end - out.size(), rng.Between(256, 4096));
    const double draw = rng.Unit();
    // The first 32768 bytes of out are always noise. This also keeps the copy below from reaching
    // before the string's start, since a copy looks back at most 32000 bytes.
    if (draw < noise || out.size() < 32768) {
      AppendRandom(rng, out, n);
    } else if (draw < noise + (1 - noise) * 0.15) {
      // Draws from noise up to noise plus 15% of the rest give zero runs: with noise 0.25, draws
      // from 0.25 up to 0.3625. Higher draws give back-references.
      out.append(n, '\0');
    } else {
      // Copies n bytes starting 1024 to 32000 bytes back. When n exceeds that distance the copy
      // reads bytes it has just appended and repeats the run.
      std::size_t from = out.size() - rng.Between(1024, 32000);
      for (std::size_t i = 0; i < n; ++i) out.push_back(out[from + i]);
    }
  }
}

// Brings out to exactly size bytes. It either cuts the end off or fills with spaces, with a
// newline at every index whose remainder by 64 is 63, so filled text keeps lines of 64 characters.
void Pad(std::string& out, std::size_t size) {
  if (out.size() > size) out.resize(size);
  while (out.size() < size) out.push_back(out.size() % 64 == 63 ? '\n' : ' ');
}

// Sizes drawn between low and high for each weight class, then scaled to add up to total.
std::vector<std::size_t> Shares(Rng& rng, const std::vector<std::pair<std::size_t, std::size_t>>& ranges,
                                std::size_t total) {
  std::vector<double> weights;
  double sum = 0;
  // Each weight is drawn from its own range. The range sets only relative size, since the sizes
  // are scaled to total afterwards.
  for (const auto& [low, high] : ranges) sum += weights.emplace_back(static_cast<double>(rng.Between(low, high)));
  std::vector<std::size_t> sizes;
  std::size_t given = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    // Every size but the last is rounded down and the last takes the remainder, so the sizes add
    // up to total exactly: weights 1, 1 and 2 with total 10 give 2, 2 and 6.
    sizes.push_back(i + 1 < weights.size() ? static_cast<std::size_t>(weights[i] * static_cast<double>(total) / sum)
                                           : total - given);
    given += sizes.back();
  }
  return sizes;
}

const std::vector<std::string> kWords = {
    "le",       "la",        "les",         "un",           "une",        "des",         "du",           "de",
    "et",       "ou",        "pour",        "dans",         "sur",        "avec",        "par",          "est",
    "sont",     "peut",      "permet",      "affiche",      "choisir",    "cliquer",     "ouvrir",       "fermer",
    "planning", "projet",    "tâche",       "tâches",       "ressource",  "ressources",  "équipe",       "calendrier",
    "congés",   "durée",     "début",       "fin",          "date",       "jalon",       "filtre",       "tri",
    "colonne",  "ligne",     "fenêtre",     "menu",         "bouton",     "onglet",      "fichier",      "dossier",
    "option",   "options",   "valeur",      "liste",        "semaine",    "mois",        "jour",         "heure",
    "charge",   "capacité",  "coût",        "budget",       "avancement", "dépendance",  "prédécesseur", "successeur",
    "critique", "marge",     "affectation", "utilisateur",  "modifier",   "supprimer",   "ajouter",      "enregistrer",
    "imprimer", "exporter",  "importer",    "sélectionner", "afficher",   "masquer",     "glisser",      "déposer",
    "barre",    "outils",    "zone",        "écran",        "vue",        "diagramme",   "Gantt",        "rapport",
    "modèle",   "référence", "paramètre",   "atelier",      "chantier",   "maintenance", "intervention", "opération",
    "commande", "nouveau",   "nouvelle",    "premier",      "dernier",    "suivant",     "précédent",    "automatique",
    "manuel",   "rapide",    "simple",      "complet",      "ensemble",   "chaque",      "tout",         "tous",
    "selon",    "avant",     "après",       "pendant",      "entre"};

std::string Sentence(Rng& rng) {
  std::string s;
  const std::size_t n = rng.Between(6, 18);
  for (std::size_t i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += rng.Pick(kWords);
  }
  // toupper works on the first byte only, which in the default C locale leaves an accented first
  // letter, such as that of "équipe", unchanged.
  s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s + ".";
}

std::string HelpPage(Rng& rng, const std::string& title, std::size_t size) {
  std::string page = "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n<title>Orvelin - " +
                     title +
                     "</title>\n<link rel=\"stylesheet\" href=\"aide.css\">\n</head>\n<body>\n<div class=\"entete\">"
                     "<a href=\"index.htm\">Sommaire</a> | <a href=\"glossaire.htm\">Glossaire</a></div>\n<h1>" +
                     title + "</h1>\n";
  // Blocks are added until the page is within 200 bytes of size, leaving room for the closing
  // tags. A long last block can still pass size, and Pad then cuts the end.
  while (page.size() + 200 < size) {
    // Cases 0 to 2 each come one time in six, and the paragraph of three sentences takes the other
    // half.
    switch (rng.Below(6)) {
      case 0:
        page += "<h2>" + Sentence(rng) + "</h2>\n";
        break;
      case 1:
        page += "<ul>\n";
        for (std::size_t i = rng.Between(2, 6); i > 0; --i) page += "  <li>" + Sentence(rng) + "</li>\n";
        page += "</ul>\n";
        break;
      case 2:
        page +=
            "<p class=\"capture\"><img src=\"ecran_" + rng.Pick(kWords) + ".png\" alt=\"" + Sentence(rng) + "\"></p>\n";
        break;
      default:
        page += "<p>" + Sentence(rng) + " " + Sentence(rng) + " " + Sentence(rng) + "</p>\n";
    }
  }
  page += "</body>\n</html>\n";
  Pad(page, size);
  return page;
}

// Compressed pictures: a header of the format, then data without redundancy.
std::string Picture(Rng& rng, const std::string& extension, std::size_t size) {
  // The format's header is followed by random bytes up to size, so size must be at least the
  // header's length; the smallest picture range starts at 2000 bytes.
  std::string data = extension == "png"   ? std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)
                     : extension == "gif" ? std::string("GIF89a")
                                          : std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11);
  AppendRandom(rng, data, size - data.size());
  return data;
}

std::string Pdf(Rng& rng, std::size_t size) {
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  // Objects are added until the text reaches size, and each object declares the length of its
  // stream.
  for (int object = 1; pdf.size() < size; ++object) {
    const std::size_t n = rng.Between(8000, 60000);
    pdf += std::to_string(object) + " 0 obj\n<< /Length " + std::to_string(n) + " /Filter /FlateDecode >>\nstream\n";
    AppendBinary(rng, pdf, n, kPdfNoise);
    pdf += "\nendstream\nendobj\n";
  }
  // The loop ends at size or beyond, so cutting to size - 6 and adding the 6 bytes of "%%EOF\n"
  // gives exactly size bytes, even when that cuts into the last object.
  pdf.resize(size - 6);
  return pdf + "%%EOF\n";
}

std::string StyleSheet(Rng& rng, std::size_t size) {
  static const std::vector<std::string> selectors = {"body", "h1",      "h2",       "p",     "ul",    "li", "a",
                                                     "img",  ".entete", ".capture", ".note", "table", "td"};
  static const std::vector<std::string> rules = {"margin: 0 0 8px 0;",    "font-family: Segoe UI, Arial, sans-serif;",
                                                 "color: #1F3A5F;",       "font-size: 10pt;",
                                                 "padding: 4px 8px;",     "border: 1px solid #C8D2DC;",
                                                 "text-decoration: none;"};
  std::string css = "/* Aide Orvelin */\n";
  // Whole rules are added until size is reached or passed, and Pad then cuts to size.
  while (css.size() < size) {
    css += rng.Pick(selectors) + " {\n";
    for (std::size_t i = rng.Between(2, 5); i > 0; --i) css += "  " + rng.Pick(rules) + "\n";
    css += "}\n";
  }
  Pad(css, size);
  return css;
}

// The application's records: one line per record, fields separated by ";", in the
// system's single-byte code page. Most fields repeat from a few values.
std::string Records(Rng& rng, const std::string& kind, std::size_t size) {
  static const std::vector<std::string> teams = {"Equipe A",           "Equipe B",    "Atelier",
                                                 "Bureau d'\xE9tudes", "Maintenance", "Logistique"};
  static const std::vector<std::string> labels = {"Pr\xE9paration",
                                                  "R\xE9union de chantier",
                                                  "Livraison",
                                                  "Montage",
                                                  "Contr\xF4le",
                                                  "R\xE9"
                                                  "ception",
                                                  "Peinture",
                                                  "C\xE2"
                                                  "blage",
                                                  "Essais",
                                                  "Nettoyage",
                                                  "Formation",
                                                  "Cong\xE9s"};
  std::string text = "[";
  text += kind;
  // Every record file opens with a bracketed section name and a version line, whatever its kind.
  text += "]\r\nVersion=6.1\r\n";
  int code = 1000;
  while (text.size() < size) {
    // Record codes rise by 1 or 2, so they never repeat within a file.
    code += 1 + static_cast<int>(rng.Below(2));
    text += 'T';
    // The date comes from the code: 1001 gives day 1001 % 28 + 1 = 22 and month 1001 / 28 % 12 + 1
    // = 12, so 22/12/2024. Days stay within 1 to 28, which every month has.
    text += std::to_string(code) + ";" + rng.Pick(labels) + ";" + rng.Pick(teams) + ";" +
            std::to_string(code % 28 + 1) + "/" + std::to_string(code / 28 % 12 + 1) + "/2024;" +
            std::to_string(rng.Between(1, 16)) + ";0;N;100;0;0;1;;;0;Standard;Normal\r\n";
  }
  // Lines stay whole until size is passed, and Pad cuts the last one.
  Pad(text, size);
  return text;
}

struct File {
  std::string name;  // relative, "/" separators, UTF-8
  std::string data;
};

// A fixed local time between 2023 and 2024, in working hours and on even seconds: the
// same wall-clock stamp in every time zone, away from daylight-saving changes.
std::time_t FileTime(Rng& rng) {
  std::tm t{};
  t.tm_year = static_cast<int>(rng.Between(2023, 2024)) - 1900;
  t.tm_mon = static_cast<int>(rng.Below(12));
  // The day goes no higher than 28 so that every drawn month has it.
  t.tm_mday = static_cast<int>(rng.Between(1, 28));
  t.tm_hour = static_cast<int>(rng.Between(8, 18));
  t.tm_min = static_cast<int>(rng.Below(60));
  // Seconds run from 0 to 58 in steps of 2, which MS-DOS times hold exactly.
  t.tm_sec = static_cast<int>(rng.Below(30)) * 2;
  // -1 lets mktime decide whether daylight-saving time applies on that date.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

void WriteTree(const fs::path& root, const std::vector<File>& files, std::size_t expectedSize, Rng& rng) {
  std::size_t total = 0;
  // The sizes are checked before anything is deleted, so a mismatch leaves the previous tree in
  // place.
  for (const File& f : files) total += f.data.size();
  if (total != expectedSize)
    throw std::runtime_error(root.string() + ": " + std::to_string(total) + " bytes instead of " +
                             std::to_string(expectedSize));
  // The old tree is removed first, so files dropped from the list do not linger.
  fs::remove_all(root);
  for (const File& f : files) {
    const fs::path path = root / f.name;  // the host keeps names as UTF-8 bytes
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(f.data.data(), static_cast<std::streamsize>(f.data.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
    // One time is drawn per file, in list order and after all contents were made, so the stamps
    // are also the same on every run.
    const timespec stamp{FileTime(rng), 0};
    const timespec times[2] = {stamp, stamp};
    // Sets both the access and the modification time; the packager reads the modification time.
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("cannot date " + path.string());
  }
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + path.string());
  return data;
}

// A built program padded by an overlay, or a placeholder that only looks like one.
std::string Program(Rng& rng, const fs::path& built, std::size_t size) {
  std::string data;
  // Without a built program, a short header and a sentence stand in. Either way AppendBinary fills
  // the rest up to size, and everything up to 32768 bytes is noise.
  if (built.empty()) {
    data = std::string("MZ\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF\0\0", 16);
    data += "Placeholder of a Windows program: this build makes no Windows programs.";
  } else {
    data = ReadFile(built);
    // A built program may not exceed its slot, and the overlay makes up the difference.
    if (data.size() > size) throw std::runtime_error(built.string() + " is larger than its payload size");
  }
  AppendBinary(rng, data, size - data.size(), kProgramNoise);
  return data;
}

std::vector<File> ProgramFiles(Rng& rng, const fs::path& orvelin, const fs::path& uninstall) {
  std::vector<File> files;
  // Both programs come first, so they draw from the generator before any help file.
  files.push_back({"Orvelin.exe", Program(rng, orvelin, kOrvelinSize)});
  files.push_back({"Uninstall.exe", Program(rng, uninstall, kUninstallSize)});

  static const std::vector<std::string> pages = {
      "index",      "sommaire",   "demarrage", "installation", "interface",  "projets", "taches",
      "ressources", "calendrier", "conges",    "plannings",    "tris",       "filtres", "impression",
      "export",     "import",     "options",   "raccourcis",   "affichage",  "equipes", "couts",
      "rapports",   "diagramme",  "jalons",    "dependances",  "sauvegarde", "faq",     "glossaire"};
  // There are 28 pages of 30000 to 70000 bytes each. Every size is drawn before the page's own
  // text, since arguments are evaluated before the call.
  for (const std::string& page : pages)
    files.push_back({"Aide/" + page + ".htm", HelpPage(rng, page, rng.Between(30000, 70000))});
  files.push_back({"Aide/aide.css", StyleSheet(rng, 14200)});
  files.push_back({"Aide/Orvelin - Guide utilisateur.pdf", Pdf(rng, 2'412'000)});

  // 91 pictures: screen captures, icons and photos, sharing what is left.
  std::size_t used = 0;
  // Measured after the programs, help pages, style sheet and guide, so the pictures share what
  // remains of kProgramFilesSize.
  for (const File& f : files) used += f.data.size();
  std::vector<std::string> names;
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  // Pictures 0 to 59 are screen captures numbered per topic, 60 to 75 are icons and 76 to 90 are
  // photos, with topics cycling through the 28 pages: picture 30 is ecran_demarrage_2.png.
  for (std::size_t i = 0; i < 91; ++i) {
    const std::string& topic = pages[i % pages.size()];
    const std::string number = std::to_string(i / pages.size() + 1);
    const bool icon = i >= 60 && i < 76;
    names.push_back(i < 60 ? "ecran_" + topic + "_" + number + ".png"
                    : icon ? "icone_" + topic + ".gif"
                           : "photo_" + topic + ".jpg");
    // Icons draw their weight from a small range and the others from a large one; the weights set
    // only the shares.
    ranges.emplace_back(icon ? std::pair{2000, 9000} : std::pair{55000, 175000});
  }
  const std::vector<std::size_t> sizes = Shares(rng, ranges, kProgramFilesSize - used);
  // The last three letters of each name choose the picture's header.
  for (std::size_t i = 0; i < names.size(); ++i)
    files.push_back({"Aide/" + names[i], Picture(rng, names[i].substr(names[i].size() - 3), sizes[i])});
  return files;
}

// Names are built so that the share of names with accented letters is the real one.
std::vector<File> DataFiles(Rng& rng) {
  std::vector<File> files;
  files.push_back({"Orvelin.ini", Records(rng, "Orvelin", 3180)});

  const std::vector<std::string> projects = {"Chantier Hôtel de Ville", "Rénovation école Jules Ferry",
                                             "Atelier mécanique", "Exemple simple", "Maintenance annuelle"};
  for (const std::string& project : projects)
    files.push_back({"Projets/" + project + "/" + project + ".prj", Records(rng, "Projet", rng.Between(52000, 68000))});
  // An extra activity file goes in the first project's folder only.
  files.push_back({"Projets/" + projects[0] + "/" + projects[0] + ".act", Records(rng, "Activites", 41000)});

  const std::vector<std::string> accented = {
      "Électricité", "Génie civil",   "Sécurité",         "Qualité",  "Réception",   "Dépannage",
      "Matériel",    "Préparation",   "Études",           "Façades",  "Métallerie",  "Télécom",
      "Véhicules",   "Dépôt central", "Pièces détachées", "Contrôle", "Équipe nuit", "Sous-traitance étrangère",
      "Démolition"};
  const std::vector<std::string> plain = {"Maintenance",  "Production", "Logistique", "Atelier",   "Chantier",
                                          "Peinture",     "Plomberie",  "Toiture",    "Voirie",    "Espaces verts",
                                          "Informatique", "Transport",  "Magasin",    "Nettoyage", "Formation",
                                          "Accueil",      "Archives",   "Charpente",  "Isolation", "Ventilation"};
  struct Folder {
    std::string name, prefix, extension;
    std::size_t count, accentedCount;
  };
  const std::vector<Folder> folders = {{"Plannings", "Planning", ".pln", 48, 27},
                                       {"Tris", "Tri", ".tri", 24, 14},
                                       {"Filtres", "Filtre", ".flt", 36, 21},
                                       {"Conges", "Calendrier", ".cng", 28, 15}};
  std::vector<std::string> names;
  std::vector<std::string> prefixes;
  for (const Folder& folder : folders) {
    std::size_t a = 0, p = 0;
    for (std::size_t i = 0; i < folder.count; ++i) {
      // accented and plain names interleaved, each pool walked in order, then by year
      const bool withAccent = i * folder.accentedCount / folder.count != (i + 1) * folder.accentedCount / folder.count;
      const auto& pool = withAccent ? accented : plain;
      std::size_t& k = withAccent ? a : p;
      // Once a pool is used up, its names repeat with the next year: the 20th accented name is
      // Électricité 2023.
      const std::string subject = pool[k % pool.size()] + " " + std::to_string(2022 + k / pool.size());
      ++k;
      names.push_back("Reference/" + folder.name + "/" + folder.prefix + " " + subject + folder.extension);
      // Kept beside each name so that the file's record header carries its folder's prefix.
      prefixes.push_back(folder.prefix);
    }
  }
  std::size_t used = 0;
  for (const File& f : files) used += f.data.size();
  // Every reference file weighs 4000 to 7600 before scaling. Together they take what the projects
  // and the settings file leave of kDataFilesSize.
  const std::vector<std::size_t> sizes =
      Shares(rng, std::vector<std::pair<std::size_t, std::size_t>>(names.size(), {4000, 7600}), kDataFilesSize - used);
  for (std::size_t i = 0; i < names.size(); ++i) files.push_back({names[i], Records(rng, prefixes[i], sizes[i])});
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Takes either the folder alone or the folder with exactly two option pairs.
    if (argc != 2 && argc != 6) {
      std::cerr << "usage: payload-generator OUTPUT_FOLDER [--orvelin EXE --uninstall EXE]\n";
      return 2;
    }
    fs::path orvelin, uninstall;
    // Options are read in pairs from the second argument. An option given twice keeps its last
    // path and leaves the other empty, which selects the placeholder.
    for (int i = 2; i + 1 < argc; i += 2) {
      const std::string option = argv[i];
      if (option == "--orvelin")
        orvelin = argv[i + 1];
      else if (option == "--uninstall")
        uninstall = argv[i + 1];
      else
        throw std::runtime_error("unknown option " + option);
    }
    const fs::path output = argv[1];
    // One generator serves the whole run. Both trees and all their file times come from its single
    // sequence, so the order of the two WriteTree calls is part of the output.
    Rng rng(0x0EB1'6110'2024ull);
    // ProgramFiles runs in full before WriteTree draws the first file time.
    WriteTree(output / "Resource_1", ProgramFiles(rng, orvelin, uninstall), kProgramFilesSize, rng);
    WriteTree(output / "Resource_2", DataFiles(rng), kDataFilesSize, rng);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "payload-generator: " << e.what() << "\n";
    return 1;
  }
}
