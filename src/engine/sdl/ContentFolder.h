#pragma once
// Where the desktop program finds its content when no folder is named (--assets,
// $ROLLVEX_ASSETS): beside the program as installed (the content folder at a fixed path
// relative to the program's folder), or, for a program still in its build tree, the source
// tree's content folder. A program copied elsewhere without its content finds none, and says
// so, rather than reading a source tree that may be gone or belong to another build.

#include <string>
#include <vector>

namespace eng {

// Whether dir holds the game's content: the files every start reads.
bool holdsGameContent(const std::string& dir);

// The folder the running program's file is in (through /proc/self/exe, else argv0); empty
// when neither tells.
std::string programFolder(const std::string& argv0);

struct ContentSearch {
    std::string folder;               // empty: none of the places holds the content
    std::vector<std::string> looked;  // the places tried, in order
};

// programDir: the program's folder. installedRelative: the content folder relative to it in
// an installed tree. buildDir and buildContent: the build tree the program was built in, and
// the content folder it uses; taken only when programDir lies inside buildDir.
ContentSearch findGameContent(const std::string& programDir, const std::string& installedRelative,
                              const std::string& buildDir, const std::string& buildContent);

// The one line said when no content is found, naming where the program looked and how to
// name the folder.
std::string contentNotFoundText(const ContentSearch& search);
// The one line said when a named folder (by --assets or $ROLLVEX_ASSETS) is not a content
// folder.
std::string notAContentFolderText(const std::string& dir);

}  // namespace eng
