# Read by ctest after the discovered game tests: the test that plays the whole campaign
# takes longer than the others, most of all on a sanitizer build.
set_tests_properties("CampaignWalk.FromTheTitleThroughEveryShopToTheEndAndAnUltimateRound"
    PROPERTIES TIMEOUT 1500)
