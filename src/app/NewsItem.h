#pragma once
// One entry of the news list: the link the news screen's Download button opens (empty when
// the entry has nothing to open) and the file name of its picture in the feed's cache
// folder.

#include <string>

struct NewsItem {
    std::string link;
    std::string fileName;
};
