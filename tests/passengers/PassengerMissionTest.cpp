#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bus/SimpleCarController.h"
#include "content/BusData.h"
#include "content/LevelData.h"
#include "content/city/CityData.h"
#include "passengers/BusStop.h"
#include "passengers/Bus_Passenger_Helper.h"
#include "passengers/MyPassengerSystem.h"
#include "support/LevelScene.h"

namespace kerbside {
namespace {

using test::LevelScene;

// The starter streets' first pick-and-drop level, which the game plays when the city cannot
// be read: two board; a fuel stop; two board and one alights; three alight. Walkers' arrivals
// are reported as their movers' events would report them.
class PassengerMission : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseLevelsOf(GameDataDir() / "no-city-here"); }
    static void TearDownTestSuite() { UseLevelsOf(GameDataDir()); }
    // The city is read from `dir`; with none there, the levels are the starter streets'.
    static void UseLevelsOf(const std::filesystem::path& dir) {
        std::string error;
        LoadCityCatalog(dir, error);
        ASSERT_TRUE(LoadLevelCatalog(GameDataDir(), error)) << error;
    }

    void SetUp() override {
        ASSERT_FALSE(Levels().onCity);
        g = &scene.Open();
        scene.Run(1.1f);  // the mission shows its first stop
        mission = MyPassengerSystem::Instance;
        ASSERT_NE(mission, nullptr);
        const auto& stops = mission->CurrentLevel()->busStops;
        ASSERT_EQ(stops.size(), 4u);
        ASSERT_EQ(stops[0]->ToPick, 2);
        ASSERT_TRUE(stops[1]->isFuelStop);
        ASSERT_EQ(stops[2]->ToPick, 2);
        ASSERT_EQ(stops[2]->ToDrop, 1);
    }

    Bus_Passenger_Helper* Boarding(int index) {
        return mission->Passengers[index]->GetComponent<Bus_Passenger_Helper>();
    }
    Bus_Passenger_Helper* Alighting(int index) {
        return mission->DropPassengers[index]->GetComponent<Bus_Passenger_Helper>();
    }

    // Serves the first stop and the fuel stop; returns who boarded at the first stop.
    std::vector<int> ServeFirstTwoStops() {
        const std::vector<int> first = mission->usedPassengers();
        mission->BusStationReached();
        for (int p : first) {
            Boarding(p)->ReachedInBus();
        }
        mission->FuelMissionCompleted();
        return first;
    }

    LevelScene scene{1, 1, false};
    GamePlay* g = nullptr;
    MyPassengerSystem* mission = nullptr;
};

TEST_F(PassengerMission, BoardersRideInTheBusAndThoseBoardedFirstAlightFirst) {
    const std::vector<int> first = ServeFirstTwoStops();
    for (int p : first) {
        EXPECT_EQ(mission->Passengers[p]->transform()->parent(), g->_currentCar->transform());
    }
    ASSERT_EQ(mission->stopCompleted(), 2);
    ASSERT_EQ(mission->usedPassengers().size(), 4u);

    mission->BusStationReached();
    EXPECT_TRUE(mission->DropPassengers[first[0]]->activeSelf()) << "the longest on board";
    EXPECT_FALSE(mission->Passengers[first[0]]->activeSelf());
    EXPECT_FALSE(mission->DropPassengers[first[1]]->activeSelf());
    EXPECT_EQ(mission->usedPassengers().front(), first[1]);
}

// Arrival orders at the stop where two board and one alights: 'b' a boarder, 'a' the
// alighting passenger. Only the third arrival ends the stop, whoever it is.
class PassengerStopOrder : public PassengerMission,
                           public ::testing::WithParamInterface<std::string> {};

TEST_P(PassengerStopOrder, TheStopEndsOnItsLastWalker) {
    const std::vector<int> first = ServeFirstTwoStops();
    const std::vector<int> placed(mission->usedPassengers().end() - 2,
                                  mission->usedPassengers().end());
    mission->BusStationReached();
    EXPECT_EQ(mission->totalStopPassengers, 3);
    const std::string order = GetParam();
    int boarder = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(mission->stopCompleted(), 2) << "still at the stop before arrival " << i + 1;
        if (order[i] == 'a') {
            Alighting(first[0])->ReachedStation();
        } else {
            Boarding(placed[boarder++])->ReachedInBus();
        }
    }
    EXPECT_EQ(mission->stopCompleted(), 3);
    EXPECT_TRUE(mission->CurrentLevel()->busStops[3]->gameObject()->activeSelf())
        << "the next stop is shown";
}

INSTANTIATE_TEST_SUITE_P(Orders, PassengerStopOrder, ::testing::Values("abb", "bab", "bba"));

TEST_F(PassengerMission, TheLastStopCompletesTheLevel) {
    const std::vector<int> first = ServeFirstTwoStops();
    std::vector<int> onBoard = mission->usedPassengers();
    mission->BusStationReached();
    Alighting(first[0])->ReachedStation();
    Boarding(onBoard[2])->ReachedInBus();
    Boarding(onBoard[3])->ReachedInBus();
    ASSERT_EQ(mission->stopCompleted(), 3);
    EXPECT_FALSE(g->OutcomeShown());

    onBoard = mission->usedPassengers();
    ASSERT_EQ(onBoard.size(), 3u);
    mission->BusStationReached();
    for (int p : onBoard) {
        EXPECT_FALSE(g->OutcomeShown());
        Alighting(p)->ReachedStation();
    }
    EXPECT_TRUE(LevelScene::Shown(g->CompletePanel));
    EXPECT_TRUE(mission->usedPassengers().empty());
}

}  // namespace
}  // namespace kerbside
