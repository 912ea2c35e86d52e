#pragma once
/// The equipped staff as the board, the play screen and the equipment menu
/// read it from the save store: "MAGIC_DATA"["EQUIP_MAGIC"] and its
/// "MAGIC_TYPE", "MAGIC_RANK" and "MAGIC_PARAM1" ... "MAGIC_PARAM4".
///
/// Values outside what the staff generator makes are clamped into its range
/// and logged, so an edited or damaged save file cannot index past the staff
/// list or hand the board a negative number of piece kinds. Reading never
/// changes the store.
///
/// Usage:
/// \code
/// const Staff staff = Staff::readEquipped(*ExSaveData::getInstance());
/// moves = stage.moves + staff.params[Staff::extraMoves];
/// \endcode

#include <array>

class ExSaveData;

struct Staff {
    /// Indexes into `params`: "MAGIC_PARAM1" ... "MAGIC_PARAM4".
    enum Param { fewerKinds = 0, extraMoves = 1, scoreBonus = 2, startingSpecials = 3 };

    int type = 1;                  ///< 2 storm, 3 fire, any other thunder
    int rank = 1;                  ///< 1 or more
    std::array<int, 4> params{};   ///< see Param

    /// The staff under "EQUIP_MAGIC" (0 when missing), clamped into the list
    /// of staffs; a plain staff (type 1, rank 1, no bonus) when there is none.
    static Staff readEquipped(const ExSaveData& store);

    /// "EQUIP_MAGIC" (0 when missing) clamped into 0 ... `staffCount` − 1 and
    /// logged when it lies outside; 0 when there is no staff.
    static int readEquippedIndex(const ExSaveData& store, int staffCount);

    /// One staff record, each value clamped into the generator's range.
    static Staff fromRecord(const ExSaveData& record);
};
