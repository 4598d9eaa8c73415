# The longest tests, with their rough seconds on two cores. A parallel CTest run starts tests in
# descending COST, so these begin first instead of one of them running alone at the end while the
# other cores idle. Included by every test folder (a name another folder defines is ignored there);
# a test that takes longer than a few seconds belongs in this list.
set_tests_properties(Replay.PilotStagesRecordVerifyAndTamperedCopiesFail PROPERTIES COST 35)
set_tests_properties(Soak.TwoStoryStagesInOneRun PROPERTIES COST 16)
set_tests_properties(WholeStage.AFixedSeedRepeatsTheRunFrameForFrame PROPERTIES COST 11)
set_tests_properties(WholeStage.AFreshGameThroughTheHubTheUpgradeTutorialAndTwoStages PROPERTIES COST 9)
set_tests_properties(SandboxRun.BossGoesThroughItsFormsAndDies PROPERTIES COST 9)
set_tests_properties(WholeStage.StageSixAndItsThreeFormBossFromTheHubToTheStoredResult PROPERTIES COST 8)
set_tests_properties(ControlsStage.StageZeroToItsStoredResultWithOnlyTheKeyboard PROPERTIES COST 7)
set_tests_properties(ControlsStage.StageZeroToItsStoredResultWithOnlyAGamepad PROPERTIES COST 7)
set_tests_properties(SandboxRun.DefaultMixFliesCleanlyShootsDownEnemiesAndSteers PROPERTIES COST 7)
set_tests_properties(LifecycleTest.TheTitleShowsTheLetteredNameOverTheCoverArtThenThePrompt PROPERTIES COST 5)
set_tests_properties(WholeStage.StageZeroFromTheHubsSortieToTheStoredResult PROPERTIES COST 5)
set_tests_properties(GalleryRun.WidgetsDrawnListDragsGlidesSnapsAndSpringsBackButtonClicks PROPERTIES COST 4)
set_tests_properties(SavesUnderFaults.AKillInsideTheSaveLeavesWholeFilesThatTheNextStartLoads PROPERTIES COST 4)
set_tests_properties(SavesUnderFaults.AKilledRunNeverLosesOrDamagesTheSavedGame PROPERTIES COST 3)
set_tests_properties(install.TheInstalledGameStartsFromItsPrefix PROPERTIES COST 2)
