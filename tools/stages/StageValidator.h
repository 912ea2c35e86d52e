// Refuses a stage table the game could not play: keys that are not "0" ...
// "N-1", a stage the game's own stage rules refuse (see StageRules), a stage
// without a name, a number of piece kinds outside 3 ... the sheet's piece
// frames, or ice with no neighbour that ever holds a piece (ice breaks only
// when a neighbour's piece is removed).
#pragma once

#include <picojson.h>
#include <string>
#include <vector>

namespace stages {

class StageValidator {
public:
    /// `pieceKinds` is the number of piece frames the sheet has.
    explicit StageValidator(int pieceKinds);

    /// Every fault of `table`, one message each; empty when it is fine.
    std::vector<std::string> check(const picojson::value& table) const;

private:
    void checkStage(const std::string& key, const picojson::value& stage, std::vector<std::string>& faults) const;

    int _pieceKinds;
};

} // namespace stages
