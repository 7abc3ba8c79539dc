// The viewer's bookmarks, kept in the layer's settings folder (bookmarks.ini): one section
// for each help file, by its file name, with a bookmark's name as key and its topic's name
// as value, in the order they were made.
#pragma once

#include <string>
#include <vector>

namespace win::help {

struct Bookmark {
    std::string name;   // code page 932
    std::string topic;  // the topic's name in the help file
};

// The host path of the bookmarks file.
std::string BookmarksFile();
// The bookmarks of the help file at a DOS path (only its file name counts).
std::vector<Bookmark> ReadBookmarks(const std::string& help_path);
// Adds a bookmark, or gives the one of that name its new topic; false, changing nothing,
// when the name cannot stand as a key of the file or the file cannot be written.
bool SetBookmark(const std::string& help_path, const Bookmark& bookmark);
bool DeleteBookmark(const std::string& help_path, const std::string& name);

}  // namespace win::help
