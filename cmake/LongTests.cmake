# Read by ctest after the discovered game tests: the test that plays the whole campaign
# takes longer than the others, most of all on a sanitizer build.
set_tests_properties("CampaignWalk.FromTheTitleThroughEveryShopToTheEndAndAnUltimateRound"
    PROPERTIES TIMEOUT 1500)
# The first shop replayed from the title to the second shop's map and on through its first
# day: about 20 s on a plain build, some minutes on a sanitizer build.
set_tests_properties("EpisodeOne.ByRecordedInput" PROPERTIES TIMEOUT 900)
