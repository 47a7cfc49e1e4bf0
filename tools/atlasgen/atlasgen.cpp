// atlasgen: packs a title's pictures into atlas pages. For each set of its
// table (AtlasPlans in AtlasPack.cpp) it reads the title's manifests, takes the
// image records of the set's groups whose pictures lie in the set's folders,
// and writes properties/atlases/<set>.xml with its pages
// properties/atlases/textures/<set>N.png. The outputs are committed; run it
// again whenever a packed picture or its manifest record changes (a test
// compares the shipped sets with a fresh packing):
//
//   build/bin/atlasgen dataQX
#include <cstring>
#include <iostream>
#include <string>

#include "tools/atlasgen/AtlasPack.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::cerr << "usage: atlasgen DATA_FOLDER\n"
                     "Packs the pictures of the title whose data folder is named (dataQX) into the atlas sets\n"
                     "of its table and writes them into DATA_FOLDER/properties/atlases.\n";
        return argc == 2 ? 0 : 2;
    }
    std::string name = argv[1];
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    for (const KelmTools::TitleAtlasPlan& title : KelmTools::AtlasPlans())
        if (name == title.data) return KelmTools::WriteAtlasSets(argv[1], title.sets, std::cout, std::cerr);
    std::cerr << "atlasgen: no atlas sets are planned for " << argv[1] << "\n";
    return 1;
}
