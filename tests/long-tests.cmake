# The longest tests, with their rough seconds on two cores. A parallel CTest run starts tests in
# descending COST, so these begin first instead of one of them running alone at the end while the
# other cores idle. Included by every test folder (a name another folder defines is ignored there);
# a test that takes longer than a few seconds belongs in this list. When the test command runs a
# suite's tests in one process, a GoogleTest test named here keeps a process of its own.
set_tests_properties(Replay.PilotStagesRecordVerifyAndTamperedCopiesFail PROPERTIES COST 44)
set_tests_properties(Soak.TwoStoryStagesInOneRun PROPERTIES COST 16)
set_tests_properties(WholeStage.AFreshGameThroughTheOpeningTheHubTheUpgradeTutorialAndTwoStages PROPERTIES COST 14)
set_tests_properties(SandboxRun.BossGoesThroughItsFormsAndDies PROPERTIES COST 12)
set_tests_properties(WholeStage.AFixedSeedRepeatsTheRunFrameForFrame PROPERTIES COST 12)
set_tests_properties(WholeStage.StageSixAndItsThreeFormBossFromTheHubToTheStoredResult PROPERTIES COST 10)
set_tests_properties(ControlsStage.StageZeroToItsStoredResultWithOnlyAGamepad PROPERTIES COST 9)
set_tests_properties(ControlsStage.StageZeroToItsStoredResultWithOnlyTheKeyboard PROPERTIES COST 9)
set_tests_properties(SavesUnderFaults.AKillInsideTheSaveLeavesWholeFilesThatTheNextStartLoads PROPERTIES COST 9)
set_tests_properties(HeadlessMemory.AStageWithDrawingKeepsItsHeapUnderTheBound PROPERTIES COST 9)
set_tests_properties(SandboxRun.DefaultMixFliesCleanlyShootsDownEnemiesAndSteers PROPERTIES COST 8)
set_tests_properties(WholeStage.StageZeroFromTheHubsSortieToTheStoredResult PROPERTIES COST 6)
set_tests_properties(GalleryRun.WidgetsDrawnListDragsGlidesSnapsAndSpringsBackButtonClicks PROPERTIES COST 6)
set_tests_properties(LifecycleTest.TheTitleShowsTheLetteredNameOverTheCoverArtThenThePrompt PROPERTIES COST 5)
set_tests_properties(SavesUnderFaults.AKilledRunNeverLosesOrDamagesTheSavedGame PROPERTIES COST 4)
set_tests_properties(ModesRun.ThePilotBeatsChallengeBossZeroAndDifficultyOneOpens PROPERTIES COST 4)
set_tests_properties(SandboxRun.UnknownWaveIsReportedOnceAndLeftOut PROPERTIES COST 3)
set_tests_properties(SandboxRun.PlaneAndEnemiesAreDrawnWhereTheyAre PROPERTIES COST 3)
set_tests_properties(Hub.TheStockCountsShowOverTheDemonstrationsBullets PROPERTIES COST 3)
set_tests_properties(install.TheInstalledGameStartsFromItsPrefix PROPERTIES COST 2)
