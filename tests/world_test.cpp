// The world wired to the host: what its receivers, IRS units and bus put in
// the tokens and records, checked against GeographicLib's own answers, and
// what the RMI and altimeter then show.
#include <gtest/gtest.h>

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/panel_setup.h"
#include "host/world/angles.h"
#include "host/world/receivers.h"
#include "host/world/world_system.h"
#include "support.h"

namespace {

using host::world::GeoPoint;
using host::world::Station;
using host::world::StationKind;
using host::world::WorldSetup;
namespace electrical = frame::schema::electrical;
namespace starters_irs = frame::schema::starters_irs;

// Tokens differ in scale, so the tests read them differently. vor1 counts 65536 to a full turn,
// vor2 and adf are in degrees, dme1 and dme2 in nautical miles, with -1 for no distance. nav1 and
// nav2 hold status bits and are read raw.
constexpr std::uint32_t heading_token = 81, vor1 = 25, nav1 = 46, dme1 = 31, vor2 = 59, nav2 = 55, dme2 = 35, adf = 39,
                        altitude_token = 74;
// Both are in metres, the unit GeographicLib takes and returns for distances and heights.
constexpr double nm = 1852, ft = 0.3048;

// A VOR-DME and an NDB on the same spot, the three receivers tuned to them.
WorldSetup tuned_to(GeoPoint where, double elevation, const WorldSetup& base = {}) {
  WorldSetup setup = base;
  // Replaces whatever stations the base had. Because both stand on one spot, a single expected
  // bearing serves the VOR pointer and the ADF.
  setup.stations = {Station{"VOD", StationKind::vor_dme, where, elevation, 113.0, std::nullopt, std::nullopt},
                    Station{"NB", StationKind::ndb, where, elevation, 400, std::nullopt, std::nullopt}};
  setup.nav1.ident = setup.nav2.ident = "VOD";
  setup.adf.ident = "NB";
  return setup;
}

// A panel flying a world, with the gauges a test names.
struct Flying {
  // Must stay declared before panel: members are initialised in order of declaration, and panel
  // refers to something inside setup.
  host::PanelSetup setup{host::standin_systems(), std::nullopt};
  host::Panel& panel = setup.panel();
  host::world::World* world = nullptr;  // the panel's world system's
  // In the order the modules were named, so gauges[0] belongs to the first one.
  std::vector<host::Gauge*> gauges;

  // The callbacks capture the constructor's parameters by reference, so they may run only while
  // start() is running, not be kept for later.
  explicit Flying(const WorldSetup& flown, std::initializer_list<const char*> modules = {}) {
    host::PanelStart start;
    start.load = [&modules](host::Panel& panel) {
      std::vector<host::Gauge*> loaded;
      for (const char* module : modules) loaded.push_back(&panel.load_module(module));
      return loaded;
    };
    start.ready_aircraft = false;
    start.set_inputs = [&](host::Panel& panel) {
      auto system = std::make_unique<host::world::WorldSystem>(flown);
      // Taken before the move, which leaves system null. Moving a unique_ptr does not move the
      // object, so the address holds for as long as the panel keeps the system.
      world = &system->world();
      panel.add_system(std::move(system));
    };
    gauges = setup.start(start);
  }
  double token(std::uint32_t number) { return panel.tokens().number(number); }
  // Keeps the low 32 bits of the raw token, so that flags can be compared bit for bit rather than
  // as a number.
  std::uint32_t status(std::uint32_t number) { return std::uint32_t(panel.tokens().raw(number)); }
};

using support::rmi_row;

// Each station is found by its identifier among many, in a copy as in the
// original; a second station of a name is refused, and a receiver tuned to
// an identifier takes only a station of its kind.
TEST(Stations, EachIsFoundByItsIdentifierAndASecondOfANameIsRefused) {
  host::world::Stations stations;
  for (int i = 0; i < 1000; ++i) {
    // Even numbers are VORs and odd ones NDBs, so the checks below know a station's kind from its
    // name: S8 is a VOR, S7 and S9 are NDBs.
    const StationKind kind = i % 2 == 0 ? StationKind::vor : StationKind::ndb;
    // Appended: GCC 12 for win32 misreads "S" + text as an overlapping copy and warns.
    const std::string ident = std::string("S").append(std::to_string(i));
    ASSERT_TRUE(stations.add(Station{ident, kind, {0, 0}, 0, 110.0 + i % 8, std::nullopt, {}}));
  }
  // Differs from the first S7 in kind, place and frequency, so the kind found below tells which of
  // the two was kept.
  EXPECT_FALSE(stations.add(Station{"S7", StationKind::dme, {1, 1}, 0, 117.0, std::nullopt, {}}));
  ASSERT_EQ(stations.size(), 1000u);
  // Compares addresses: find must lead to the stored element, not to an equal copy of it.
  EXPECT_EQ(stations.find("S7"), &stations[7]);
  EXPECT_EQ(stations.find("S7")->kind, StationKind::ndb) << "the first of the name stays";
  EXPECT_EQ(stations.find("S1000"), nullptr);
  const host::world::Stations copy = stations;
  // A lookup index copied as pointers would still lead into the original, and this comparison of
  // addresses would catch it.
  EXPECT_EQ(copy.find("S999"), &copy[999]);
  EXPECT_THROW((host::world::Stations{stations[1], stations[1]}), std::invalid_argument);

  // The last argument asks for a direction finder's station. The VOR S8 is found without it and
  // refused with it, while the NDB S9 needs it.
  EXPECT_EQ(host::world::tuned_station(stations, {"S8", std::nullopt}, false), &stations[8]);
  EXPECT_EQ(host::world::tuned_station(stations, {"S8", std::nullopt}, true), nullptr);
  EXPECT_EQ(host::world::tuned_station(stations, {"S9", std::nullopt}, true), &stations[9]);
  // By frequency now: 112.01 falls in the channel of 112.0, which stations 2, 10, 18 and so on
  // share (110 + i % 8). The first of them is expected.
  EXPECT_EQ(host::world::tuned_station(stations, {"", 112.01}, false), &stations[2]);
}

// NAV channels lie 50 kHz apart and NDBs 1 kHz: a frequency tunes the
// station of its own channel, not the next one's.
TEST(Stations, AFrequencyTunesTheStationOfItsChannel) {
  const host::world::Stations stations = {
      Station{"LOW", StationKind::vor, {0, 0}, 0, 113.00, std::nullopt, {}},
      Station{"HIGH", StationKind::vor_dme, {0, 0}, 0, 113.05, std::nullopt, {}},
      Station{"NA", StationKind::ndb, {0, 0}, 0, 382, std::nullopt, {}},
      Station{"NB", StationKind::ndb, {0, 0}, 0, 383, std::nullopt, {}},
  };
  // The frequencies between two channels go to the nearer one: 113.02 is 20 kHz from LOW and 30
  // from HIGH, 113.03 the reverse. The last two cases give each kind of receiver the other's
  // frequency, which must tune nothing.
  const struct {
    double frequency;
    bool direction_finder;
    const char* station;  // null: none
  } cases[] = {
      {113.00, false, "LOW"}, {113.02, false, "LOW"},  {113.03, false, "HIGH"}, {113.05, false, "HIGH"},
      {113.10, false, nullptr}, {382.0, true, "NA"}, {382.4, true, "NA"},      {382.6, true, "NB"},
      {383.0, true, "NB"},    {384.0, true, nullptr}, {113.05, true, nullptr}, {382.0, false, nullptr},
  };
  for (const auto& c : cases) {
    const Station* tuned = host::world::tuned_station(stations, {"", c.frequency}, c.direction_finder);
    // Compared as text, with "none" standing for null on both sides, so a failure prints the
    // station names instead of addresses.
    EXPECT_EQ(tuned != nullptr ? tuned->ident.c_str() : "none", std::string(c.station ? c.station : "none"))
        << c.frequency << (c.direction_finder ? " kHz" : " MHz");
  }
}

TEST(World, ReceiversAgreeWithGeographicLibAcrossTheAntimeridianAndNearAPole) {
  struct Case {
    const char* where;
    GeoPoint station, aircraft;
    double station_elevation, altitude, magnetic_heading, variation;
  };
  const Case cases[] = {
      {"mid-latitudes", {46.61, 8.29}, {46.9, 8.95}, 1300, 14000, 268, 2},
      {"across the antimeridian", {-16.75, 179.9}, {-17.1, -179.6}, 50, 9000, 45, 13.5},
      {"near the north pole", {89.6, 10}, {89.8, -150}, 0, 30000, 300, -40},
      {"due south, far west", {40, -120.5}, {39.2, -120.5}, 6000, 20000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    WorldSetup base;
    base.variation = c.variation;
    base.aircraft.position = c.aircraft;
    base.aircraft.altitude_feet = c.altitude;
    // The aircraft is set up by its true track, while the heading token is magnetic. With a
    // heading of 268 and a variation of 2 the track is 270, and the token must come back as 268.
    base.aircraft.true_track = host::world::true_from_magnetic(c.magnetic_heading, c.variation);
    Flying flying(tuned_to(c.station, c.station_elevation, base));
    flying.panel.run_frames(1);

    double metres, from_station, at_aircraft;
    // Inverse gives the azimuth at both ends, each pointing onward from station to aircraft. The
    // two differ as the meridians converge, widely so near the pole, so neither can stand in for
    // the other.
    GeographicLib::Geodesic::WGS84().Inverse(c.station.latitude, c.station.longitude, c.aircraft.latitude,
                                             c.aircraft.longitude, metres, from_station, at_aircraft);
    const double radial = host::world::compass(from_station - c.variation);
    // Half a turn makes the onward azimuth look back at the station, and taking off the track
    // makes it relative to the nose. In the due south case it is 180 + 180 - 0, which is 0: the
    // station lies dead ahead.
    const double relative = host::world::compass(at_aircraft + 180 - base.aircraft.true_track);
    double sx, sy, sz, ax, ay, az;
    GeographicLib::Geocentric::WGS84().Forward(c.station.latitude, c.station.longitude, c.station_elevation * ft, sx,
                                               sy, sz);
    GeographicLib::Geocentric::WGS84().Forward(c.aircraft.latitude, c.aircraft.longitude, c.altitude * ft, ax, ay, az);
    // A DME measures the straight line through the air, so this is the distance between two
    // Earth-centred points, heights included, not the distance along the ground.
    const double slant = std::hypot(sx - ax, sy - ay, sz - az) / nm;

    EXPECT_EQ(flying.status(nav1), 0x1u);
    EXPECT_EQ(flying.status(nav2), 0x1u);
    // The turn between the angles is checked against 0 because the angles themselves wrap: 359.95
    // and 0.05 are a tenth of a degree apart. A vor1 of 16384 is 90 degrees.
    EXPECT_NEAR(host::world::turn_between(radial, flying.token(vor1) / 65536 * 360), 0, 0.1);
    EXPECT_NEAR(host::world::turn_between(relative, flying.token(vor2)), 0, 0.1);
    EXPECT_NEAR(host::world::turn_between(relative, flying.token(adf)), 0, 0.1);
    EXPECT_NEAR(flying.token(dme1), slant, 0.01);
    EXPECT_NEAR(flying.token(dme2), slant, 0.01);
    EXPECT_NEAR(flying.token(heading_token), c.magnetic_heading, 1e-9);
  }
}

TEST(World, TheAircraftFliesAlongTheGeodesicAcrossTheAntimeridianAndNearAPole) {
  struct Case {
    const char* where;
    GeoPoint start;
    double true_track, knots;
  };
  // In one minute 600 knots covers 10 nm and 480 knots 8 nm. The second start is about 3 nm from
  // the pole, so that flight passes close by it and well beyond.
  for (const Case& c : {Case{"eastward over the antimeridian", {10, 179.95}, 80, 600},
                        Case{"over the north pole", {89.95, 30}, 10, 480}}) {
    SCOPED_TRACE(c.where);
    WorldSetup setup;
    setup.aircraft.position = c.start;
    setup.aircraft.true_track = c.true_track;
    setup.aircraft.ground_speed_knots = c.knots;
    Flying flying(setup);
    flying.panel.run_frames(1200);  // one minute
    double latitude, longitude, azimuth;
    GeographicLib::Geodesic::WGS84().Direct(c.start.latitude, c.start.longitude, c.true_track, c.knots / 60 * nm,
                                            latitude, longitude, azimuth);
    const host::world::Aircraft& aircraft = flying.world->aircraft();
    double apart;
    GeographicLib::Geodesic::WGS84().Inverse(latitude, longitude, aircraft.position.latitude,
                                             aircraft.position.longitude, apart);
    EXPECT_LT(apart, 0.01 * nm);
    // The track has to turn along the geodesic: the polar flight sets out on 10 degrees and ends
    // near 174, so a track held constant would fail here.
    EXPECT_NEAR(host::world::turn_between(azimuth, aircraft.true_track), 0, 0.1);
    // The INS gets the position, to the 2^-24 degree the instruments are given.
    EXPECT_NEAR(flying.token(71) * 45 / 5000875, aircraft.position.latitude, 1e-7);
  }
}

TEST(World, StationPassageTurnsPointerOneThroughHalfATurn) {
  WorldSetup setup = tuned_to({46.61, 8.29}, 1300);
  setup.aircraft.position = {46.61, 8.40};  // 4.5 nm east, flying west at 240 kt
  setup.aircraft.altitude_feet = 8000;
  setup.aircraft.true_track = 270;
  setup.aircraft.ground_speed_knots = 240;
  host::world::Leg over_the_station;
  // The leg keeps the aircraft aimed at the station, so that it passes overhead and the smallest
  // DME distance is the height alone.
  over_the_station.kind = host::world::LegKind::fly_to;
  over_the_station.target = setup.stations[0].position;
  setup.legs = {over_the_station};
  Flying flying(setup, {"rmi_gauge"});
  host::Gauge& rmi = *flying.gauges[0];
  const auto pointer1 = [&] { return rmi.value(rmi_row(rmi, 6)); };

  // One second at 20 frames a second, to let the pointer settle before it is read.
  flying.panel.run_frames(20);
  // Ahead: a needle angle of -90 (12 o'clock), give or take a whole turn.
  EXPECT_NEAR(host::world::turn_between(-90, pointer1()), 0, 1);
  const double ahead = pointer1();
  double nearest = 1e9;
  // At 4 nm a minute the station is passed after a little over a minute, and the run ends some 3.5
  // nm beyond it.
  for (int second = 0; second < 120; ++second) {
    flying.panel.run_frames(20);
    // Sampling once a second is fine enough: the aircraft moves 0.07 nm between samples, which
    // hardly changes a slant distance of 1.1 nm. A lost signal would read -1 and fail the check on
    // the minimum.
    nearest = std::min(nearest, flying.token(dme1));
  }
  EXPECT_NEAR(host::world::turn_between(90, pointer1()), 0, 1) << "behind: 6 o'clock";
  // The gauge value is not wrapped to one turn. The check above would accept a needle that swung
  // 540 degrees; this one does not.
  EXPECT_NEAR(std::fabs(pointer1() - ahead), 180, 1) << "half a turn, not a whole one more";
  // Over the station the DME reads the height above it, in nautical miles.
  EXPECT_NEAR(nearest, (8000 - 1300) * ft / nm, 0.02);
}

// A target behind the aircraft is turned toward, not taken as passed.
TEST(World, ALegWhoseTargetStartsBehindTurnsTowardIt) {
  WorldSetup setup;
  setup.aircraft.position = {46.0, 8.0};
  setup.aircraft.true_track = 0;
  setup.aircraft.ground_speed_knots = 200;
  host::world::Leg back;
  back.kind = host::world::LegKind::fly_to;
  back.target = {45.8, 8.0};  // 12 nm south
  setup.legs = {back};
  Flying flying(setup);
  // About 5 nm are flown in this time, so the target 12 nm off cannot have been reached yet.
  flying.panel.run_frames(20 * 90);  // half a circle at 3 degrees a second, and half a minute on
  const host::world::Aircraft& aircraft = flying.world->aircraft();
  double metres, toward, arriving;
  // Measured afresh from the present position, because the half circle leaves the aircraft about 2
  // nm to one side, where the target no longer bears exactly south.
  GeographicLib::Geodesic::WGS84().Inverse(aircraft.position.latitude, aircraft.position.longitude,
                                           back.target.latitude, back.target.longitude, metres, toward, arriving);
  EXPECT_NEAR(host::world::turn_between(toward, aircraft.true_track), 0, 1) << "heading for the target";
  EXPECT_LT(metres, 12 * nm) << "and nearer to it";
}

TEST(World, AStationOutOfReceptionSetsTheStatusAndTheDmeShowsDashes) {
  struct Case {
    const char* why;
    StationKind kind;
    double miles_away, altitude, elevation;
    std::optional<double> range;
    std::uint32_t status;
    const char* left_dme;
  };
  // The horizon of a height above the station's ground: 1,000 ft over it
  // sees 45 nm, 3,000 ft 74 nm.
  const Case cases[] = {
      {"in sight and range", StationKind::vor_dme, 40, 10000, 0, std::nullopt, 0x01, "040.0"},
      {"below the radio horizon", StationKind::vor_dme, 60, 1000, 0, std::nullopt, 0x80, " ----"},
      {"below the horizon of a high station", StationKind::vor_dme, 60, 6000, 5000, std::nullopt, 0x80, " ----"},
      {"above the horizon of a high station", StationKind::vor_dme, 60, 8000, 5000, std::nullopt, 0x01, "060.0"},
      {"beyond the station's range", StationKind::vor_dme, 40, 30000, 0, 25.0, 0x80, " ----"},
      {"a DME alone has no radial", StationKind::dme, 40, 10000, 0, std::nullopt, 0x81, "040.0"},
      {"a VOR alone has no DME", StationKind::vor, 40, 10000, 0, std::nullopt, 0x00, " ----"},
  };
  // The two high stations show that height counts from the station's ground: 6,000 ft over one at
  // 5,000 ft leaves 1,000 ft, which sees 45 of the 60 miles, and 8,000 ft leaves 3,000 ft, which
  // sees 74.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WorldSetup setup;
    setup.stations = {Station{"ST", c.kind, {0, 0}, c.elevation, 112.0, c.range, std::nullopt}};
    setup.nav1.ident = "ST";
    setup.aircraft.position = {0, c.miles_away / 60};  // along the equator, a minute of arc a mile, near enough
    setup.aircraft.altitude_feet = c.altitude;
    Flying flying(setup, {"rmi_gauge"});
    flying.panel.run_frames(2);
    // Bit 0x1 says that a DME distance is received and bit 0x80 that there is no radial. So a DME
    // alone gives 0x81, a VOR alone 0x00 and nothing received 0x80.
    EXPECT_EQ(flying.status(nav1), c.status);
    if (c.status & 0x1)
      EXPECT_NEAR(flying.token(dme1), c.miles_away, 0.3);
    else
      EXPECT_EQ(flying.token(dme1), -1.0);
    host::Gauge& rmi = *flying.gauges[0];
    if (c.status & 0x1) {
      // Only the whole miles are compared. The height and the equator's slightly longer minute of
      // arc add about a tenth, so 40 miles may show as 040.1.
      EXPECT_EQ(rmi.text(rmi_row(rmi, 11)).substr(0, 3), std::string(c.left_dme).substr(0, 3));
    } else {
      EXPECT_EQ(rmi.text(rmi_row(rmi, 11)), c.left_dme);
    }
  }
}

TEST(World, AnIrsUnitIsInvalidWhileItAlignsThenFollowsTheAircraft) {
  WorldSetup setup;
  setup.aircraft.true_track = 125;
  setup.variation = 5;
  // Only unit 0 starts unaligned; it is the one whose record entries and RMI display are checked
  // below.
  setup.irs_aligned = {false, true, true};
  setup.irs_alignment_seconds = 30;
  Flying flying(setup, {"rmi_gauge"});
  host::Gauge& rmi = *flying.gauges[0];
  host::ByteRecord& irs = *flying.panel.records().find(starters_irs::name);
  flying.panel.run_frames(2);
  EXPECT_EQ(irs.read(starters_irs::mode, 0), 0) << "unit 0 is off";
  EXPECT_FALSE(support::hidden(rmi_row(rmi, 10))) << "and the heading flag shows";

  flying.world->align_irs(0);
  struct Moment {
    int frames;  // run since the alignment began
    std::int32_t mode;
    bool flag_shown;
    double card;
  };
  // The frames add up from one moment to the next: 20, 599, then 600, which is the 30 seconds of
  // alignment. The last two moments are one frame apart and pin the change from mode 1 to mode 3
  // to that frame. The card stays at 0 until then.
  for (const Moment& m : {Moment{20, 1, true, 0}, Moment{579, 1, true, 0}, Moment{1, 3, false, 120}}) {
    flying.panel.run_frames(m.frames);
    EXPECT_EQ(irs.read(starters_irs::mode, 0), m.mode);
    EXPECT_EQ(!support::hidden(rmi_row(rmi, 10)), m.flag_shown);
    EXPECT_NEAR(rmi.value(rmi_row(rmi, 2)), m.card, 1e-9);
  }
  // The true track of 125 less the variation of 5.
  EXPECT_NEAR(irs.read(starters_irs::heading, 0), 120, 1e-9) << "the magnetic heading";
  EXPECT_NEAR(irs.read(starters_irs::latitude, 0), flying.world->aircraft().position.latitude, 1e-7);
}

TEST(World, APowerLossShowsTheOffFlagHoldsTheRmiAndStopsTheIrs) {
  WorldSetup setup = tuned_to({0, 0}, 0);
  // South-east of the station and flying north, so that both the bearings and the distance change
  // while the power is off.
  setup.aircraft.position = {-0.3, 0.3};
  setup.aircraft.altitude_feet = 12000;
  setup.aircraft.true_track = 0;
  setup.aircraft.ground_speed_knots = 300;
  Flying flying(setup, {"rmi_gauge", "altimeter_gauge"});
  host::Gauge& rmi = *flying.gauges[0];
  host::Gauge& altimeter = *flying.gauges[1];
  const auto off_flag_shown = [&] { return !support::hidden(support::chain_element(altimeter, 16)); };
  const auto pointers = [&] { return std::pair{rmi.value(rmi_row(rmi, 6)), rmi.value(rmi_row(rmi, 7))}; };
  flying.panel.run_frames(4);
  EXPECT_FALSE(off_flag_shown());

  // Read just before the loss. The values are later compared for exact equality, since an
  // unpowered gauge should not move at all.
  const auto held = pointers();
  const double dme_at_loss = flying.token(dme1);
  flying.world->switches().generator = false;  // lamps on the battery, instruments unpowered
  flying.panel.run_frames(400);                // 1.7 nm on: the bearings and the distance move
  // State 1 is the battery alone; with the battery off as well it becomes 0 below.
  EXPECT_EQ(flying.panel.records().find(electrical::name)->read(electrical::state), 1);
  EXPECT_TRUE(off_flag_shown());
  EXPECT_EQ(pointers(), held);
  EXPECT_EQ(flying.token(dme1), dme_at_loss) << "the receivers send nothing new";
  EXPECT_EQ(flying.world->irs_unit(0).state, host::world::IrsState::navigating) << "on the battery";

  // With the generator already off this removes the last source, and the IRS unit that the battery
  // had kept navigating goes off.
  flying.world->switches().battery = false;
  flying.panel.run_frames(2);
  EXPECT_EQ(flying.panel.records().find(electrical::name)->read(electrical::state), 0);
  EXPECT_EQ(flying.world->irs_unit(0).state, host::world::IrsState::off);

  // Default switches have both sources on again. The aircraft flew on meanwhile, so the pointers
  // must jump to new bearings and the DME to a shorter distance.
  flying.world->switches() = {};
  flying.panel.run_frames(2);
  EXPECT_FALSE(off_flag_shown());
  EXPECT_NE(pointers(), held);
  EXPECT_LT(flying.token(dme1), dme_at_loss);
}

TEST(World, TheAltimeterShowsTheTrueAltitudeWhenSetToTheSeaLevelPressure) {
  struct Case {
    double sea_level, setting, altitude, shown;
  };
  // Set below the day's pressure, the altimeter reads low (27 ft a millibar
  // near the ground); set above it, high. The standard setting shows the
  // pressure altitude.
  const Case cases[] = {{1018, 1018, 10000, 10000},
                        {1018, 1013.25, 0, -129},
                        {1000, 1013.25, 5000, 5351},
                        {1013.25, 1013.25, 36000, 36000}};
  // In the second case the setting is 4.75 mb below the day's pressure, and at about 27 ft a
  // millibar the altimeter reads some 129 ft low. In the third it is 13.25 mb above, and the
  // reading is 351 ft high.
  for (const Case& c : cases) {
    WorldSetup setup;
    setup.sea_level_millibars = c.sea_level;
    setup.aircraft.altitude_feet = c.altitude;
    Flying flying(setup);
    // Token 75 carries the altimeter setting in millibars. It is set before the frame runs,
    // because that frame works out the altitude from it.
    flying.panel.tokens().set_number(75, c.setting);
    flying.panel.run_frames(1);
    EXPECT_NEAR(flying.token(altitude_token), c.shown, 2) << c.sea_level << " mb set to " << c.setting;
  }
}

}  // namespace
