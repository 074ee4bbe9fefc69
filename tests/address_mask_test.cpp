// Address masks name the nodes as the list shows their addresses, and a
// mask that is no address pattern is a usage error whatever its shape.
#include <gtest/gtest.h>

#include <string>

#include "commands/address_mask.h"
#include "commands/command_internal.h"

namespace {

fido_addr address(std::uint16_t zone, std::uint16_t net, std::uint16_t node, std::uint16_t point = 0) {
  return {zone, net, node, point};
}

// 2:ALL as the reader holds it: net ALL, node the zone's number.
const fido_addr zone_two_all = address(2, ADDR_ALL, 2);
// 2:ALL/7, whose node the list spells out.
const fido_addr zone_two_all_seven = address(2, ADDR_ALL, 7);

TEST(AddressMask, MatchesWhatTheListedAddressShows) {
  const struct {
    const char* mask;
    fido_addr node;
    bool matches;
  } cases[] = {
      {"2:*/2", zone_two_all, false},  // the node of 2:ALL is not shown: no node 2 there
      {"2:ALL", zone_two_all, true},
      {"2:*", zone_two_all, true},
      {"*", zone_two_all, true},
      {"2:*/*", zone_two_all, true},
      {"2:ALL/*", zone_two_all, true},
      {"2:*/2.*", zone_two_all, false},
      {"2:*/7", zone_two_all_seven, true},  // 2:ALL/7 shows its node
      {"2:ALL/7.*", zone_two_all_seven, true},
      {"2:*/2", zone_two_all_seven, false},
      {"*:*/5", address(ADDR_ALL, ADDR_ALL, ADDR_ALL, ADDR_ALL), false},
      {"*", address(ADDR_ALL, ADDR_ALL, ADDR_ALL, ADDR_ALL), true},
      {"ALL", address(ADDR_ALL, ADDR_ALL, ADDR_ALL, ADDR_ALL), true},
      {"1:2/*", address(1, 2, ADDR_ALL), true},
      {"1:2/*.3", address(1, 2, ADDR_ALL), false},
      {"1:2/3.*", address(1, 2, 3), true},
      {"1:2/3.*", address(1, 2, 3, 4), true},
      {"1:*/3.0", address(1, 2, 3), true},
      {"1:*/3.0", address(1, 2, 3, 4), false},
      {"2:5020/*", address(2, 5020, 1, 3), true},
      {"2:5020/*", address(2, 5021, 1), false},
      {"1:2/ALL", address(1, 2, ADDR_ALL), true},
      {"1:2/3", address(1, 2, 3), true},
      {"1:2/3", address(1, 2, 3, 1), false},
  };
  for (const auto& c : cases) {
    const address_mask mask = parse_mask(c.mask);
    EXPECT_EQ(mask_matches(mask, c.node), c.matches) << c.mask << " against " << written_addr(c.node);
  }
}

// A part of 65535 is refused as in an address; every malformed mask is a
// usage error, whether it holds a * or not.
TEST(AddressMask, AMalformedMaskIsAUsageError) {
  const struct {
    const char* mask;
    const char* says;  // a piece of the message
  } cases[] = {
      {"2:*/65535", "65535 is ALL"},
      {"65535:*", "65535 is ALL"},
      {"2:5020/65535", "65535 is ALL"},
      {"2:5020/1.65535", "65535 is ALL"},
      {"2:*/99999", "bad address mask 2:*/99999"},
      {"2:*/", "bad address mask 2:*/"},
      {"*:", "bad address mask *:"},
      {"2::*", "bad address mask 2::*"},
      {"x:*", "bad address mask x:*"},
      {"**", "bad address mask **"},
      {"2:*/1.2.3", "bad address mask 2:*/1.2.3"},
      {"-1:*", "bad address mask -1:*"},
      {"2:ALL/7", "ALL can only stand"},
      {"1:2", "Not an address"},
      {"1:2/x", "Not an address"},
      {"0:1/1", "no zone 0"},
      {"", "bad address mask"},
  };
  for (const auto& c : cases) {
    try {
      parse_mask(c.mask);
      ADD_FAILURE() << c.mask << " taken";
    } catch (const command_failure& failure) {
      EXPECT_EQ(failure.status, COMMAND_USAGE) << c.mask;
      EXPECT_NE(failure.message.find(c.says), std::string::npos) << c.mask << ": " << failure.message;
    }
  }
}

}  // namespace
