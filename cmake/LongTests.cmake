# Read by ctest after the discovered game tests: the parts of the campaign walk take longer
# than the others, most of all on a sanitizer build.
foreach(_shop RANGE 1 7)
    set_tests_properties("Shops/CampaignWalk.ThroughOneShop/Shop${_shop}" PROPERTIES TIMEOUT 900)
endforeach()
# The first shop replayed from the title to the second shop's map and on through its first
# day: about 20 s on a plain build, some minutes on a sanitizer build.
set_tests_properties("EpisodeOne.ByRecordedInput" PROPERTIES TIMEOUT 900)
